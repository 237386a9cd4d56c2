# Warnings and sanitizers for every target of the project (not for third-party code).
add_library(launcher_options INTERFACE)
target_compile_options(launcher_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                  -Wno-sign-conversion)
# NOTE: GCC 12 reports -Wrestrict falsely for std::u16string concatenation at -O2/-O3 (its bug
# 105329); the warning stays on for other compilers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(launcher_options INTERFACE -Wno-restrict)
endif()
if(LAUNCHER_WERROR)
  target_compile_options(launcher_options INTERFACE -Werror)
endif()

if(LAUNCHER_SANITIZE)
  list(JOIN LAUNCHER_SANITIZE "," sanitizers)
  set(sanitize_flags -fsanitize=${sanitizers} -fno-omit-frame-pointer)
  if(NOT "thread" IN_LIST LAUNCHER_SANITIZE)
    # Stop at the first report: a sanitizer finding is a failed test, not a log line.
    list(APPEND sanitize_flags -fno-sanitize-recover=all)
  endif()
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()
if(LAUNCHER_FUZZ)
  # The code under test carries libFuzzer's coverage counters, so inputs that reach new code are
  # kept; only the fuzz targets link the fuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Hardening for everything that is built, third-party code included: a stack overwrite ends the
# program, and the loader places and protects the image so that a stray write cannot become code.
add_compile_options(-fstack-protector-strong)
# At link time the flag brings in libssp where the C library has no guard of its own (MinGW).
add_link_options(-fstack-protector-strong)
if(WIN32)
  # DEP, and ASLR with the whole 64-bit range; libssp comes in statically with -static below.
  add_link_options(LINKER:--nxcompat LINKER:--dynamicbase LINKER:--high-entropy-va)
else()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  # Full RELRO: every symbol is bound at start, then the tables turn read-only.
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # _FORTIFY_SOURCE works only with optimisation, and its checked calls get in the way of the
  # sanitizers' own interceptors.
  if(NOT LAUNCHER_SANITIZE)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
endif()

# Released programs carry no debug sections and no symbol table (a quarter of a static
# launcher.exe's size otherwise).
add_link_options("$<$<CONFIG:Release>:LINKER:--strip-all>")

if(WIN32)
  # One static .exe with no DLL beside it; UTF-16 Win32 entry points throughout.
  target_compile_definitions(launcher_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                        _WIN32_WINNT=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# Declares a project library whose portable sources are listed first and whose backend sources
# (posix_*, win32_*) are picked by the target system.
function(launcher_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;POSIX;WIN32;DEPS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(WIN32)
    list(APPEND sources ${ARG_WIN32})
  else()
    list(APPEND sources ${ARG_POSIX})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE launcher_options)
endfunction()
