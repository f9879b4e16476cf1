# The Debian package of the window, the command line, the stand-in spooler library, the desktop
# entry and its icons: `cpack --config build/default/CPackConfig.cmake` (or `cmake --build
# build/default --target package`).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halyard)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane <halyard@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek fiscal test document maker")
set(CPACK_PACKAGE_DESCRIPTION "Halyard composes test documents for a Greek fiscal document-signing \
chain: fixed-width Windows-1253 text with its ESEND data line, delivered batch by batch to \
numbered text files, SAP files, a printer port, a printer or the fiscal spooler's virtual printer.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are laid out for the widths of this face; the window falls back to any sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")

include(CPack)
