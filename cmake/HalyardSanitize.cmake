# Sanitizers and fuzzing, for a clang build of everything (the preset "sanitize", whose fuzz
# targets the test preset "fuzz" runs).
#
# HALYARD_SANITIZE lists the sanitizers as -fsanitize takes them ("address,undefined"): every
# target is compiled and linked with them, keeps its frame pointers for the reports, and stops at
# the first error a sanitizer finds, undefined behaviour included. HALYARD_BUILD_FUZZ builds the
# fuzz targets in fuzz/ with libFuzzer; everything else is compiled with its coverage
# instrumentation, so the fuzzer sees into the libraries it calls.
set(HALYARD_SANITIZE "" CACHE STRING "Sanitizers to build everything with (-fsanitize=...)")
option(HALYARD_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (clang)" OFF)

if(HALYARD_SANITIZE)
  add_compile_options(-fsanitize=${HALYARD_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${HALYARD_SANITIZE})
endif()
if(HALYARD_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang's libFuzzer (CMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
