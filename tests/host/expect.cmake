# Runs the console host once and checks how it ends.
#   PROGRAM   the host; EMULATOR its runner, if any (Wine for the Windows build)
#   ARGS      its arguments, separated by "|"
#   STATUS    "zero" or "nonzero"
#   MATCH     a regular expression that its standard output and error together must match
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message("exit status ${status}\n--- standard output:\n${out}--- standard error:\n${err}")
if(STATUS STREQUAL "zero" AND NOT status STREQUAL "0")
  message(FATAL_ERROR "expected exit status 0, got ${status}")
elseif(STATUS STREQUAL "nonzero" AND (status STREQUAL "0" OR NOT status MATCHES "^[0-9]+$"))
  message(FATAL_ERROR "expected a nonzero exit status, got ${status}")
endif()
if(NOT "${out}${err}" MATCHES "${MATCH}")
  message(FATAL_ERROR "output does not match: ${MATCH}")
endif()
