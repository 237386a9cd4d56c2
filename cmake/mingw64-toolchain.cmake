# Cross toolchain: Debian's MinGW-w64 (posix thread model) -> static Windows x64.
#
# Usage:
#   prefix=$(scripts/build-mingw-deps.sh | tail -n1)
#   cmake -S . -B build-win64 \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64-toolchain.cmake \
#     -DMINGW_DEPS_PREFIX="$prefix"
#
# MINGW_DEPS_PREFIX may also come from the environment variable of the same name.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)

# The posix variants ship std::thread / std::mutex; the win32 ones do not.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(MINGW_DEPS_PREFIX "" CACHE PATH
    "Install prefix printed by scripts/build-mingw-deps.sh (static bzip2, pugixml, libpng, OpenSSL, libcurl)")
if(NOT MINGW_DEPS_PREFIX AND DEFINED ENV{MINGW_DEPS_PREFIX})
  set(MINGW_DEPS_PREFIX "$ENV{MINGW_DEPS_PREFIX}" CACHE PATH "" FORCE)
endif()

# try_compile projects re-read this file without the cache: hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_DEPS_PREFIX)

# The system sysroot holds the Win32 API and zlib (libz-mingw-w64-dev); the deps prefix the rest.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
if(MINGW_DEPS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${MINGW_DEPS_PREFIX}")
endif()

# Host programs (code generators, wine) are searched on the host; nothing else is.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows-GNU prefers import libraries (.dll.a); the sysroot's zlib has both, so ask for libz.a.
set(ZLIB_USE_STATIC_LIBS ON CACHE BOOL "Link zlib statically")
# Also makes OpenSSL::Crypto carry ws2_32 and crypt32.
set(OPENSSL_USE_STATIC_LIBS ON CACHE BOOL "Link OpenSSL statically")

# One self-contained .exe: no libgcc/libstdc++/libwinpthread DLLs next to it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest (and try_run) start the test executables through wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "Runs Windows executables on the build host")
