# Header-only libraries that Debian installs for the build machine only.
#
# halyard_host_headers(target header): an interface target for the library whose main header is
# `header` (such as nlohmann/json.hpp), found in the build machine's /usr/include. A cross build
# sees it through a folder of the build tree that holds nothing but that library's headers, so
# the cross compiler picks up no other header of the build machine.
function(halyard_host_headers target header)
  if(TARGET ${target})
    return()
  endif()
  string(REGEX REPLACE "/.*" "" top ${header})
  find_path(_halyard_${top}_root ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT _halyard_${top}_root)
    message(FATAL_ERROR "${header} not found in /usr/include; scripts/install-deps installs it")
  endif()
  set(include ${CMAKE_BINARY_DIR}/host-headers/${top})
  file(MAKE_DIRECTORY ${include})
  if(NOT EXISTS ${include}/${top})
    file(CREATE_LINK ${_halyard_${top}_root}/${top} ${include}/${top} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${include})
endfunction()
