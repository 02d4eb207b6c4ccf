# run(STATUS OUT_REGEX ERR_REGEX ARGS...): runs the host once with ARGS and checks its exit status
# and its standard output and error, each on its own. Uses PROGRAM and EMULATOR as in expect.cmake,
# and runs in the folder RUN_IN when it is set.
function(run expected_status out_regex err_regex)
  set(where)
  if(RUN_IN)
    set(where WORKING_DIRECTORY "${RUN_IN}")
  endif()
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN} ${where}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  message("pfhost ${ARGN}\n=> ${status}\n--- standard output:\n${out}--- standard error:\n${err}")
  if(NOT status STREQUAL "${expected_status}")
    message(FATAL_ERROR "expected exit status ${expected_status}, got ${status}")
  endif()
  if(NOT "${out}" MATCHES "${out_regex}")
    message(FATAL_ERROR "standard output does not match: ${out_regex}")
  endif()
  if(NOT "${err}" MATCHES "${err_regex}")
    message(FATAL_ERROR "standard error does not match: ${err_regex}")
  endif()
endfunction()
