# The JSON library, headers only. A cross build takes the build machine's copy, which serves any
# target, through a folder that holds nothing else: the build machine's own include folder also
# holds its C library's headers, which must not come before the cross compiler's.
if(CMAKE_CROSSCOMPILING)
  find_path(HALYARD_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  set(_halyard_json_dir ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${_halyard_json_dir})
  file(CREATE_LINK ${HALYARD_JSON_INCLUDE_DIR}/nlohmann ${_halyard_json_dir}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_halyard_json_dir})
else()
  find_package(nlohmann_json 3.11 REQUIRED)
endif()
