# What the host's test scripts share: a scratch folder made afresh, and run(), which runs the host
# once and checks its exit status and its standard output and error, each on its own.
#   PROGRAM, EMULATOR as in expect.cmake; WORK the scratch folder; RUN_IN, when set, the folder
#   the host runs in
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# run(STATUS OUT_REGEX ERR_REGEX ARGS...): runs the host with ARGS. The output is kept in
# RUN_OUT in the caller's scope, for checks of its own.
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
  set(RUN_OUT "${out}" PARENT_SCOPE)
endfunction()

# stamp(FILE SECONDS): sets the last write and access of FILE to SECONDS since 1970 (UTC), with
# touch on the machine that runs the tests (the files of a Windows build's tests lie there too).
function(stamp file seconds)
  execute_process(COMMAND touch -d @${seconds} "${file}" RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "touch could not stamp ${file}")
  endif()
endfunction()

# json_line(TEXT N VAR): line N (from 0) of TEXT, the output of show --json, in VAR. Every line of
# TEXT must end in LF and hold one JSON object that CMake's reader takes.
function(json_line text n var)
  set(i 0)
  set(found)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "a line of JSON without its line end: ${text}")
    endif()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${text}" ${next} -1 text)
    string(JSON type ERROR_VARIABLE error TYPE "${line}")
    if(error OR NOT type STREQUAL "OBJECT" OR NOT line MATCHES "^{.*}$")
      message(FATAL_ERROR "not a JSON object: ${line}\n${error}")
    endif()
    if(i EQUAL n)
      set(found "${line}")
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  if(NOT DEFINED found OR found STREQUAL "")
    message(FATAL_ERROR "no line ${n} of JSON")
  endif()
  set(${var} "${found}" PARENT_SCOPE)
endfunction()

# json_is(LINE KEY TYPE VALUE): the member KEY of the JSON object LINE has that type (NUMBER,
# STRING, BOOLEAN, NULL, as string(JSON TYPE) names them) and value.
function(json_is line key type value)
  string(JSON got_type ERROR_VARIABLE error TYPE "${line}" "${key}")
  string(JSON got ERROR_VARIABLE error GET "${line}" "${key}")
  if(NOT got_type STREQUAL type OR NOT got STREQUAL value)
    message(FATAL_ERROR "${key}: expected ${type} ${value}, got ${got_type} ${got} in ${line}")
  endif()
endfunction()
