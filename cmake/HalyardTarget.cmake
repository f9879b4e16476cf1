# Shared settings for the project's own targets.
include(GoogleTest)

# The warnings our code is held to; third-party headers come in as SYSTEM. With HALYARD_WERROR
# (the presets and scripts/test) they are errors.
function(halyard_warnings target)
  if(MSVC)
    set(warnings /W4 /utf-8)
    set(errors /WX)
  else()
    set(warnings -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
    set(errors -Werror)
  endif()
  if(HALYARD_WERROR)
    list(APPEND warnings ${errors})
  endif()
  target_compile_options(${target} PRIVATE ${warnings})
endfunction()

# halyard_library(name SOURCES ... [DEPS ...]): one static target of a layer.
function(halyard_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  halyard_warnings(${name})
endfunction()

# What goes before a build machine's path for a test program to find the file: a cross build's
# programs run under Wine, which sees the build machine's root folder as drive Z:.
if(CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_HOST_UNIX)
  set(HALYARD_TEST_HOST_ROOT "Z:")
else()
  set(HALYARD_TEST_HOST_ROOT "")
endif()
set(HALYARD_TEST_DATA_DIR "${HALYARD_TEST_HOST_ROOT}${PROJECT_SOURCE_DIR}/tests/data")

# The locale with a decimal comma that COMMA_LOCALE runs the cases in.
if(WIN32)
  set(HALYARD_COMMA_LOCALE "Greek_Greece.1253")
else()
  set(HALYARD_COMMA_LOCALE "el_GR.UTF-8")
endif()

# halyard_add_test(name SOURCES ... [DEPS ...] [ENV ...] [LABELS ...] [COMMA_LOCALE]): one
# GoogleTest program, linked with the test kit (tests/common), its cases registered with ctest
# one by one. COMMA_LOCALE registers every case a second time, prefixed "comma.", run in a locale
# whose decimal mark is a comma.
# A cross build registers each program as one test (prefixed "comma." likewise), run through
# the emulator: listing the cases would start every program under it once more before the run.
function(halyard_add_test name)
  cmake_parse_arguments(ARG "COMMA_LOCALE" "" "SOURCES;DEPS;ENV;LABELS" ${ARGN})
  # The entry every test program shares, compiled once.
  if(NOT TARGET halyard_test_main)
    add_library(halyard_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/locale_main.cpp)
    target_link_libraries(halyard_test_main PRIVATE GTest::gtest)
    halyard_warnings(halyard_test_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} halyard_test_common halyard_test_main
                                        GTest::gmock GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The folder of the golden files only for the sources that name it: a path of the checkout in
  # a compile command makes it another clone's command, which the compiler cache cannot serve.
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(file ${source} ABSOLUTE)
    set(text "")
    if(EXISTS ${file})
      file(READ ${file} text)
    endif()
    if(text MATCHES "HALYARD_TEST_DATA")
      set_property(SOURCE ${source} APPEND PROPERTY
                   COMPILE_DEFINITIONS HALYARD_TEST_DATA="${HALYARD_TEST_DATA_DIR}")
    endif()
  endforeach()
  halyard_warnings(${name})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENV}" LABELS "${ARG_LABELS}")
    if(ARG_COMMA_LOCALE)
      add_test(NAME comma.${name} COMMAND ${name})
      set_tests_properties(comma.${name} PROPERTIES
        ENVIRONMENT "HALYARD_TEST_LOCALE=${HALYARD_COMMA_LOCALE};${ARG_ENV}" LABELS "${ARG_LABELS}")
    endif()
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENV}" LABELS "${ARG_LABELS}")
  if(ARG_COMMA_LOCALE)
    gtest_discover_tests(${name}
      TEST_PREFIX "comma."
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "HALYARD_TEST_LOCALE=${HALYARD_COMMA_LOCALE};${ARG_ENV}" LABELS "${ARG_LABELS}")
  endif()
endfunction()

# Adds every direct subfolder of the current folder that holds a CMakeLists.txt, in name order,
# so that a new component is one new folder.
function(halyard_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# halyard_spooler_beside(target): keeps a copy of the stand-in spooler library (tools/corvapi)
# beside the program `target` in the build tree, where the program's loader looks first. The
# copy is never installed.
function(halyard_spooler_beside target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  if(WIN32)
    set(copy ${dir}/corvapi.dll)
  else()
    set(copy ${dir}/${CMAKE_SHARED_LIBRARY_PREFIX}corvapi${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:corvapi> ${copy}
    DEPENDS corvapi
    COMMENT "Placing the stand-in spooler library beside ${target}")
  add_custom_target(${target}_spooler DEPENDS ${copy})
  add_dependencies(${target} ${target}_spooler)
endfunction()

# halyard_program_module(name SOURCES ... DEPS ... TAKES ...): a module of the programs' own, a
# shared library that a program opens from its own folder when it first needs it
# (platform/library/program_module.h) and which exports its entry alone: the static libraries it
# takes in (TAKES, made position-independent for it) stay its own. Installed in the private
# folder; halyard_module_beside keeps a copy beside a program in the build tree.
function(halyard_program_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;TAKES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
  # Every symbol resolved at link time, but in a sanitizer build, whose runtime the program
  # brings along when it opens the module.
  if(NOT HALYARD_SANITIZE)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  halyard_warnings(${name})
  # A shared object takes in position-independent code only. Without semantic interposition the
  # compiler still inlines and calls within them directly, as it does for a program.
  foreach(taken IN LISTS ARG_TAKES)
    set_property(TARGET ${taken} PROPERTY POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${taken} PRIVATE -fno-semantic-interposition)
  endforeach()
  install(TARGETS ${name} LIBRARY DESTINATION ${HALYARD_INSTALL_MODULE_DIR})
endfunction()

# halyard_module_beside(target module): keeps a copy of the program module `module` beside the
# program `target` in the build tree, where the program looks for it first.
function(halyard_module_beside target module)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  add_custom_command(OUTPUT ${dir}/${module}.so
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${module}> ${dir}/${module}.so
    DEPENDS ${module}
    COMMENT "Placing ${module} beside ${target}")
  add_custom_target(${target}_${module} DEPENDS ${dir}/${module}.so)
  add_dependencies(${target} ${target}_${module})
endfunction()
