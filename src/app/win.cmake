# The window program on Windows: the native face (src/form/win), no Qt. A program of the
# desktop (no console), with the icon, the manifest and the version as its resources; it needs
# no DLL but the system's own.
add_executable(halyard WIN32 win_main.cpp halyard.rc)
target_link_libraries(halyard PRIVATE halyard_form_win halyard_settings halyard_spooler_loader
                                      halyard_print_win ole32 winspool)
target_link_options(halyard PRIVATE -municode)
# Without its debugging records, which would make the file ten times its size, and without the
# code that nothing calls.
target_link_options(halyard PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s LINKER:--gc-sections>)
set_property(SOURCE halyard.rc APPEND PROPERTY OBJECT_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/halyard.ico ${CMAKE_CURRENT_SOURCE_DIR}/halyard.manifest)
halyard_spooler_beside(halyard)
halyard_stamp_version(halyard)
halyard_warnings(halyard)
install(TARGETS halyard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
