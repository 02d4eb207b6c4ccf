# Output that does not get through is an error: to a full device the host says so and exits with
# status 2 rather than leave a table cut short behind an exit status of 0. A reader that closes
# its end of a pipe is not an error: the host stops without a word, as `cmd | head` expects.
#   PROGRAM, EMULATOR as in expect.cmake; WORK a scratch folder, made afresh
file(REMOVE_RECURSE "${WORK}")
# A table larger than a pipe's buffer (64 KiB on Linux), so that the host is still writing when a
# reader that reads nothing has gone.
string(REPEAT "n" 120 long)
foreach(i RANGE 1 700)
  file(WRITE "${WORK}/many/${long}${i}.txt" "")
endforeach()

# A full device: every write fails with "no space", the short help and the long table alike.
if(EXISTS /dev/full)
  foreach(command "show|${WORK}/many" "fields" "help")
    string(REPLACE "|" ";" args "${command}")
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${args} OUTPUT_FILE /dev/full
                    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 120)
    message("pfhost ${command} > /dev/full\n=> ${status}\n--- standard error:\n${err}")
    if(NOT status STREQUAL "2" OR NOT err MATCHES "^pfhost: cannot write to standard output: [^\n]+\n$")
      message(FATAL_ERROR "expected exit status 2 and one line on standard error")
    endif()
  endforeach()
else()
  message("no /dev/full here: the full device is not tried")
endif()

# closed_pipe(EXPECTED_STATUS_REGEX COMMAND...): runs COMMAND into a reader that exits at once.
function(closed_pipe status_regex)
  execute_process(COMMAND ${ARGN} COMMAND ${CMAKE_COMMAND} -E true
                  RESULTS_VARIABLE statuses ERROR_VARIABLE err TIMEOUT 120)
  list(GET statuses 0 status)
  message("${ARGN} | true\n=> ${status}\n--- standard error:\n${err}")
  if(NOT status MATCHES "${status_regex}" OR NOT err STREQUAL "")
    message(FATAL_ERROR "expected a silent end with a status matching ${status_regex}")
  endif()
endfunction()

if(EMULATOR)
  # Windows: the write fails with a broken pipe, which ends the output quietly.
  closed_pipe("^0$" ${EMULATOR} ${PROGRAM} show --tsv -f size "${WORK}/many")
else()
  # Linux: SIGPIPE ends the host, as it ends any program that writes into a closed pipe ...
  closed_pipe("^[^2]" ${PROGRAM} show --tsv -f size "${WORK}/many")
  # ... and where SIGPIPE is ignored, the write's EPIPE ends the output quietly.
  closed_pipe("^0$" sh -c "trap '' PIPE; exec \"$0\" show --tsv -f size \"$1\"" ${PROGRAM} "${WORK}/many")
endif()
