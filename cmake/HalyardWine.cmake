# Test programs of a cross build run under Wine through one wrapper that gives them this build's
# own prefix and a warm, persistent server (see wine/run.sh.in).
if(NOT CMAKE_CROSSCOMPILING OR NOT WIN32 OR NOT HALYARD_WINE)
  return()
endif()

get_filename_component(_halyard_wine_dir ${HALYARD_WINE} DIRECTORY)
find_program(HALYARD_WINESERVER NAMES wineserver64 wineserver
             HINTS ${_halyard_wine_dir} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(HALYARD_FLOCK flock REQUIRED)
set(HALYARD_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the tests")
# The prefix of the programs that are given a display (tests/window_win): a server of its own,
# so that the headless one above never meets the display.
set(HALYARD_WINE_WINDOW_PREFIX ${CMAKE_BINARY_DIR}/wineprefix-window CACHE PATH
    "Wine prefix of the tests that drive a window on a display")
# Wine's own fonts (Debian's fonts-wine): the window prefix takes the glyphs of the caption
# buttons from there. Without them the windows work the same, their buttons drawn as letters.
find_path(HALYARD_WINE_FONTS marlett.ttf
          HINTS ${_halyard_wine_dir}/../../share/wine/fonts ${_halyard_wine_dir}/../share/wine/fonts
          PATHS /usr/share/wine/fonts NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# Seconds the server stays up after the last program ends.
set(HALYARD_WINE_LINGER 60)

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine/run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
