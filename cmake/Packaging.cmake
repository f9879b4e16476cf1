# On Windows: the installer and the zip of cmake/PackagingWindows.cmake.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()

# The Debian package of the window, the command line, the stand-in spooler library, the desktop
# entry and its icons: `cpack --config build/default/CPackConfig.cmake` (or `cmake --build
# build/default --target package`).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halyard)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane <halyard@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek fiscal test document maker")
# Debian wants the extended description in lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Halyard composes test documents for a Greek fiscal document-signing chain:
fixed-width Windows-1253 text with its ESEND data line, delivered batch by
batch to numbered text files, SAP files, a printer port, a printer or the
fiscal spooler's virtual printer. It comes as a window (halyard) and a
command line for scripted runs (halyard-cli).
.
A stand-in for the spooler's library, which records each call instead of
signing, is installed out of the programs' way and used only when named.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are laid out for the widths of this face; the window falls back to any sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")

# The package's copyright file and changelog, in Debian's formats; the changelog's top entry is
# the project's version. A Windows installation has no use for them.
set(_halyard_packaging ${CMAKE_CURRENT_LIST_DIR}/packaging)
file(READ ${_halyard_packaging}/changelog _halyard_top_entry LIMIT 200)
string(REGEX MATCH "^[^\n]*" _halyard_top_entry "${_halyard_top_entry}")
if(NOT _halyard_top_entry MATCHES "^halyard \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "The top entry of ${_halyard_packaging}/changelog is not version "
                      "${PROJECT_VERSION}: \"${_halyard_top_entry}\"")
endif()
if(NOT WIN32)
  find_program(HALYARD_GZIP gzip REQUIRED)
  set(_halyard_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${_halyard_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${HALYARD_GZIP} -9 -n -c ${_halyard_packaging}/changelog > ${_halyard_changelog}
    DEPENDS ${_halyard_packaging}/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(halyard_changelog ALL DEPENDS ${_halyard_changelog})
  install(FILES ${_halyard_packaging}/copyright ${_halyard_changelog}
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

include(CPack)
