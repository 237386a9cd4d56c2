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
  launcher_static_dep(bzip2 libbz2.a)
  launcher_static_dep(crypto libcrypto.a)
  launcher_static_dep(ssl libssl.a)
  launcher_static_dep(curl libcurl.a)
  find_library(dep_zlib NAMES libz.a REQUIRED)
  # Static link order: curl needs ssl, ssl needs crypto, both need zlib and the Win32 libraries.
  set_target_properties(launcher::crypto PROPERTIES
                        INTERFACE_LINK_LIBRARIES "${dep_zlib};ws2_32;crypt32;bcrypt;advapi32;user32")
  set_target_properties(launcher::ssl PROPERTIES INTERFACE_LINK_LIBRARIES launcher::crypto)
  set_target_properties(launcher::curl PROPERTIES INTERFACE_LINK_LIBRARIES launcher::ssl
                        INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
  launcher_static_dep(png libpng16.a)
  set_target_properties(launcher::png PROPERTIES INTERFACE_LINK_LIBRARIES "${dep_zlib}")

  # GoogleTest from the sources Debian ships with libgtest-dev, built with the cross compiler.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(pugixml REQUIRED)
  add_library(launcher::pugixml ALIAS pugixml::pugixml)
  find_package(BZip2 REQUIRED)
  add_library(launcher::bzip2 ALIAS BZip2::BZip2)
  find_package(OpenSSL REQUIRED)
  add_library(launcher::crypto ALIAS OpenSSL::Crypto)
  # The programs load libcurl at their first transfer, not at start: engine/curl_on_demand_posix.cpp
  # stands in for its functions. Its headers are the package's.
  find_package(CURL REQUIRED)
  launcher_library(launcher_curl_on_demand SOURCES "${CMAKE_SOURCE_DIR}/engine/curl_on_demand_posix.cpp"
                   DEPS ${CMAKE_DL_LIBS})
  target_include_directories(launcher_curl_on_demand SYSTEM PUBLIC
                             $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
  add_library(launcher::curl ALIAS launcher_curl_on_demand)
  # The operator's tools only (patch-server); Debian's package ships a pkg-config file, no CMake one.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(microhttpd REQUIRED IMPORTED_TARGET libmicrohttpd)
  add_library(launcher::microhttpd ALIAS PkgConfig::microhttpd)
  find_package(GTest REQUIRED)
  find_package(PNG REQUIRED)
  add_library(launcher::png ALIAS PNG::PNG)
endif()
