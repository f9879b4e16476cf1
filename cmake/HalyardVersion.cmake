# halyard_stamp_version(target): stamps the project's version (PROJECT_VERSION, four parts,
# missing parts 0) into the program file of `target`, where FileVersionText reads it back.
# The project version is the only place the number is written.
set(HALYARD_VERSION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_stamp.cpp.in)

function(halyard_stamp_version target)
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(value "${PROJECT_VERSION_${part}}")
    if(value STREQUAL "")
      set(value 0)
    endif()
    if(NOT value MATCHES "^[0-9]+$" OR value GREATER 65535)
      message(FATAL_ERROR "Version part ${part} of ${PROJECT_VERSION} does not fit 16 bits")
    endif()
    set(HALYARD_VERSION_${part} ${value})
  endforeach()
  set(HALYARD_VERSION_RECORD_HEADER ${PROJECT_SOURCE_DIR}/src/platform/version/version_record.h)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_stamp.cpp)
  configure_file(${HALYARD_VERSION_TEMPLATE} ${stamp} @ONLY)
  target_sources(${target} PRIVATE ${stamp})
endfunction()
