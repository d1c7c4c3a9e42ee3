# The demo's whole road, as `make demo` runs it (scripts/run-demo.sh): the update from the development
# server, the hand-over to the downloaded game script, the login through the game protocol and the lobby
# music from the archive that came with the built-in content.
#   cmake -DSCRIPT=.../run-demo.sh -DBUILD=... -P DemoRoad.cmake
execute_process(COMMAND ${SCRIPT} ${BUILD} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo road failed (${rc}):\n${out}\n${err}")
endif()
foreach(want
    "[I] LGameMgr: this is the game script the update downloaded"
    "[I] LGameMgr: login reply received: result 0, user 10001, welcome, demo"
    "[I] UIHall: lobby music bgm_lobby playing, looping true")
  string(FIND "${out}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing '${want}' in:\n${out}")
  endif()
endforeach()
string(FIND "${out}" "[E]" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an error line in:\n${out}")
endif()
