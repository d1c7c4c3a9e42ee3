# Every library of the project, found once here and exposed as interface targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# ---- Lua runtime
if(GAMEHOST_LUA STREQUAL "luajit")
  pkg_check_modules(LUA REQUIRED IMPORTED_TARGET luajit)
  set(GH_LUA_DEFINE GAMEHOST_LUAJIT=1)
elseif(GAMEHOST_LUA STREQUAL "puc")
  pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
  set(GH_LUA_DEFINE GAMEHOST_PUC_LUA=1)
else()
  message(FATAL_ERROR "GAMEHOST_LUA must be luajit or puc")
endif()

set(GH_LIBDIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
function(gh_static_lib var name)
  find_library(${var} NAMES lib${name}.a ${name} PATHS ${GH_LIBDIR} NO_DEFAULT_PATH REQUIRED)
endfunction()
gh_static_lib(GH_LPEG lua5.1-lpeg)
gh_static_lib(GH_CJSON lua5.1-cjson)
gh_static_lib(GH_SOCKET lua5.1-socket)
gh_static_lib(GH_MIME lua5.1-mime)

add_library(gh_lua_all INTERFACE)
add_library(gh::lua_all ALIAS gh_lua_all)
target_link_libraries(gh_lua_all INTERFACE ${GH_LPEG} ${GH_CJSON} ${GH_SOCKET} ${GH_MIME})
if(GAMEHOST_LUA STREQUAL "puc")
  gh_static_lib(GH_BITOP lua5.1-bitop)
  target_link_libraries(gh_lua_all INTERFACE ${GH_BITOP})
endif()
# The runtime is linked in statically where its archive is installed: its API functions are then
# called directly instead of through the dynamic linker's table (every script call makes several),
# and start-up loads one library less.
find_library(GH_LUA_STATIC NAMES lib${LUA_LIBRARIES}.a PATHS ${GH_LIBDIR} NO_DEFAULT_PATH)
if(GH_LUA_STATIC)
  target_include_directories(gh_lua_all INTERFACE ${LUA_INCLUDE_DIRS})
  target_link_libraries(gh_lua_all INTERFACE ${GH_LUA_STATIC} m dl)
else()
  target_link_libraries(gh_lua_all INTERFACE PkgConfig::LUA m dl)
endif()
target_compile_definitions(gh_lua_all INTERFACE ${GH_LUA_DEFINE})

# protobuf for the pb module
find_package(Protobuf REQUIRED)
target_link_libraries(gh_lua_all INTERFACE protobuf::libprotobuf)
# pb.loadfile compiles .proto files at run time with the compiler's importer (libprotoc-dev).
target_link_libraries(gh_lua_all INTERFACE protobuf::libprotoc)

# ---- engine services
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Boost REQUIRED)
gh_static_lib(GH_STB stb)

add_library(gh_deps_engine INTERFACE)
add_library(gh::deps_engine ALIAS gh_deps_engine)
target_include_directories(gh_deps_engine SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(gh_deps_engine INTERFACE
  nlohmann_json::nlohmann_json Boost::headers
  PkgConfig::CURL PkgConfig::ARCHIVE PkgConfig::QRENCODE PkgConfig::ICU
  OpenSSL::Crypto OpenSSL::SSL ${GH_STB} Threads::Threads)
target_compile_definitions(gh_deps_engine INTERFACE BOOST_ASIO_NO_DEPRECATED)
