# The binding layer's base scripts (src/bind/lua/*.lua) are compiled into gamehost_bind, so every
# program that links it finds them among the built-in resources as "Lua/bind/<file>".
#
# Included by the top CMakeLists.txt after gamehost_bind exists; run with -P it writes the generated
# source (OUT) from the scripts of DIR.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB scripts RELATIVE ${DIR} ${DIR}/*.lua)
  list(SORT scripts)
  set(body "// Generated from src/bind/lua by BaseScripts.cmake. Do not edit.\n")
  string(APPEND body "#include \"bind/detail/BaseScripts.h\"\n\nnamespace gh::detail {\n\nnamespace {\n")
  set(table "")
  set(i 0)
  foreach(s ${scripts})
    file(READ ${DIR}/${s} hex HEX)
    string(LENGTH "${hex}" n)
    math(EXPR size "${n} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const unsigned char k${i}[] = {${bytes}0x00};\n")
    string(APPEND table "    {\"Lua/bind/${s}\", k${i}, ${size}},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND body "}  // namespace\n\nconst BaseScript kBaseScripts[] = {\n${table}};\n")
  string(APPEND body "const size_t kBaseScriptCount = ${i};\n\n}  // namespace gh::detail\n")
  file(WRITE ${OUT} "${body}")
  return()
endif()

file(GLOB GH_BIND_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/bind/lua/*.lua)
set(GH_BIND_SCRIPTS_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/bind/BaseScripts.cpp)
add_custom_command(
  OUTPUT ${GH_BIND_SCRIPTS_CPP}
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/src/bind/lua -DOUT=${GH_BIND_SCRIPTS_CPP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/src/bind/BaseScripts.cmake
  DEPENDS ${GH_BIND_SCRIPTS} ${CMAKE_CURRENT_SOURCE_DIR}/src/bind/BaseScripts.cmake
  COMMENT "Embedding the binding layer's base scripts"
  VERBATIM)
target_sources(gamehost_bind PRIVATE ${GH_BIND_SCRIPTS_CPP})
