# The Windows installer and the portable zip of the same files: `cmake --build <build> --target
# package` makes halyard-<version>-win64.msi (with msitools' wixl) and halyard-<version>-win64.zip
# in the build folder. Both hold the folder as Program Files\Halyard holds it: halyard.exe and
# halyard-cli.exe at its top with the README and the licence, and the stand-in spooler library in
# stand-in\, never beside the programs. Only a build with the window has them.
if(NOT TARGET halyard OR NOT TARGET halyard_install_check)
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/packaging/copyright DESTINATION . RENAME LICENSE.txt)

# Fixed for ever: every version of the installer carries it, so that a later one finds an earlier
# one and replaces it. The product code is made from it and the version: new with each version,
# the same for every build of one.
set(HALYARD_UPGRADE_CODE 1A77D8C7-676A-41A2-8427-DA4621D2CC07)
string(UUID HALYARD_PRODUCT_CODE NAMESPACE ${HALYARD_UPGRADE_CODE} NAME "halyard ${PROJECT_VERSION}"
       TYPE SHA1 UPPER)
find_program(HALYARD_WIXL wixl NO_CMAKE_FIND_ROOT_PATH)

set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_PACKAGE_NAME halyard)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME halyard-${PROJECT_VERSION}-win64)
# The programs without their debugging records, as the Debian package has them.
set(CPACK_STRIP_FILES ON)
set(_halyard_packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/halyard.wxs.in ${_halyard_packaging_out}/halyard.wxs
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/windows_package.cmake.in
               ${_halyard_packaging_out}/windows_package.cmake.in @ONLY)
file(GENERATE OUTPUT ${_halyard_packaging_out}/windows_package.cmake
     INPUT ${_halyard_packaging_out}/windows_package.cmake.in)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${_halyard_packaging_out}/windows_package.cmake)

include(CPack)
