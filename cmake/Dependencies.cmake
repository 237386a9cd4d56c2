# Third-party libraries. Native builds use Debian's -dev packages; the Windows build uses the static
# libraries that scripts/build-mingw-deps.sh builds from Debian's source packages (MINGW_DEPS_PREFIX).

if(WIN32)
  if(NOT MINGW_DEPS_PREFIX OR NOT EXISTS "${MINGW_DEPS_PREFIX}/include")
    message(FATAL_ERROR "MINGW_DEPS_PREFIX must name the folder printed by scripts/build-mingw-deps.sh")
  endif()

  # Declares launcher::<name> for a static library of the deps prefix.
  function(launcher_static_dep name file)
    find_library(dep_${name} NAMES ${file} PATHS "${MINGW_DEPS_PREFIX}/lib" NO_DEFAULT_PATH REQUIRED)
    add_library(launcher::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(launcher::${name} PROPERTIES IMPORTED_LOCATION "${dep_${name}}"
                          INTERFACE_INCLUDE_DIRECTORIES "${MINGW_DEPS_PREFIX}/include")
  endfunction()
  launcher_static_dep(pugixml libpugixml.a)
  launcher_static_dep(png libpng16.a)
  set_property(TARGET launcher::png PROPERTY INTERFACE_LINK_LIBRARIES
               /usr/x86_64-w64-mingw32/lib/libz.a)
  launcher_static_dep(crypto libcrypto.a)
  # A static libcrypto needs the Win32 libraries behind its sockets, certificate store and RNG.
  set_property(TARGET launcher::crypto PROPERTY INTERFACE_LINK_LIBRARIES
               ws2_32 crypt32 bcrypt advapi32 user32)

  # GoogleTest from the sources Debian ships with libgtest-dev, built with the cross compiler.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest 1.12 declares the GTest:: names itself.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(pugixml REQUIRED)
  add_library(launcher::pugixml ALIAS pugixml::pugixml)
  find_package(PNG REQUIRED)
  add_library(launcher::png ALIAS PNG::PNG)
  find_package(OpenSSL REQUIRED)
  add_library(launcher::crypto ALIAS OpenSSL::Crypto)
  find_package(GTest REQUIRED)
endif()
