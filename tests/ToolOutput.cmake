# Runs a tool and checks that it exits 0 and that its standard output holds each expected text:
#   cmake "-DCOMMAND=tool|arg|arg" "-DEXPECT=text|text" -P ToolOutput.cmake
# ("|" separates the words, as ";" would be taken apart on the way here).
string(REPLACE "|" ";" command "${COMMAND}")
string(REPLACE "|" ";" expected "${EXPECT}")
execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${command} exited with ${rc}:\n${out}${err}")
endif()
foreach(want IN LISTS expected)
  string(FIND "${out}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing '${want}' in the output of ${command}:\n${out}")
  endif()
endforeach()
