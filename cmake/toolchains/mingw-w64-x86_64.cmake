# Cross-build for 64-bit Windows with Debian's mingw-w64 (the posix threads variant, which
# std::thread and std::mutex need), linked statically so the programs need no compiler DLLs.
# The test programs run under Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_halyard_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_halyard_mingw}-gcc-posix ${_halyard_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_halyard_mingw}-g++-posix ${_halyard_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_halyard_mingw}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${_halyard_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian installs the 64-bit loader outside PATH when the 32-bit one is absent.
find_program(HALYARD_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(HALYARD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HALYARD_WINE})
endif()
