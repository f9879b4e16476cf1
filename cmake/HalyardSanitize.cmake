# Sanitizers, for a clang build of everything (the preset "sanitize").
#
# HALYARD_SANITIZE lists the sanitizers as -fsanitize takes them ("address,undefined"): every
# target is compiled and linked with them, keeps its frame pointers for the reports, and stops at
# the first error a sanitizer finds, undefined behaviour included.
set(HALYARD_SANITIZE "" CACHE STRING "Sanitizers to build everything with (-fsanitize=...)")

if(HALYARD_SANITIZE)
  add_compile_options(-fsanitize=${HALYARD_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${HALYARD_SANITIZE})
endif()
