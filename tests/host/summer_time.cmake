# The Linux library shows a stamp by the zone's rules of its own date, as ls does: a Tehran file
# last written at 10:00 on 2021-07-01, under summer time (+04:30, 05:30 UTC), shows 10:00, and the
# date written back unchanged leaves the stamp where it was.
#   PROGRAM as in expect.cmake (the Linux host); WORK a scratch folder, made afresh; TZ=Asia/Tehran
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(file "${WORK}/summer.txt")
file(WRITE "${file}" "written in summer\n")
# 2021-07-01 05:30:00 UTC, in seconds since 1970.
execute_process(COMMAND touch -d @1625117400 "${file}" RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "touch could not set the stamp")
endif()

function(run regex)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 120)
  message("pfhost ${ARGN}\n=> ${status}\n${out}${err}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "expected exit status 0, got ${status}")
  endif()
  if(NOT "${out}${err}" MATCHES "${regex}")
    message(FATAL_ERROR "output does not match: ${regex}")
  endif()
endfunction()

run("summer.txt +1400/04/10 +10:00:00\n" show -f writedate -f writetime "${file}")
run("writedate is now 1400/04/10" set writedate 1400-04-10 "${file}")
run("writetime is now 10:00:00" set writetime 10:00:00 "${file}")
execute_process(COMMAND stat -c %Y "${file}" OUTPUT_VARIABLE seconds OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT seconds STREQUAL "1625117400")
  message(FATAL_ERROR "written back unchanged, the stamp moved to ${seconds}")
endif()
