# The forms of a value in the table, the tab-separated values and JSON, seen through the echo
# plug-in, whose fields hold each kind of value fixed: Tuesday as Persian is typed (U+200C) in
# the table and the tab-separated values, as the plug-in wrote it (U+200F) with --raw-text and in
# JSON; JSON's types and escapes; Persian digits. On Windows, where a creation date can be set,
# the real plug-in's Tuesday too.
#   PROGRAM, EMULATOR, WORK as in run.cmake; ECHO the echo plug-in; WINDOWS ON or OFF
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
set(RUN_IN "${WORK}")
file(WRITE "${WORK}/any.txt" "")
string(ASCII 226 128 140 non_joiner)  # U+200C
string(ASCII 226 128 143 mark)        # U+200F
set(typed "سه${non_joiner}شنبه")
set(raw "سه${mark}شنبه")
set(echo --plugin "${ECHO}")

run(0 "\nany\\.txt +${typed}\n$" "^$" ${echo} show -f weekday any.txt)
run(0 "^file\tweekday\nany\\.txt\t${typed}\n$" "^$" ${echo} show --tsv -f weekday any.txt)
run(0 "^file\tweekday\nany\\.txt\t${raw}\n$" "^$" ${echo} show --tsv --raw-text -f weekday any.txt)
run(0 "\nany\\.txt +${raw}\n$" "^$" ${echo} show --raw-text -f weekday any.txt)

# JSON: each value of its own type, texts exactly as the plug-in gave them, each under its name
# without spaces ("odd bytes" as oddbytes).
run(0 "" "^$" ${echo} show --json -f weekday -f flag -f ratio -f nothing -f count -f date -f "odd bytes" any.txt)
json_line("${RUN_OUT}" 0 line)
json_is("${line}" weekday STRING "${raw}")
json_is("${line}" flag BOOLEAN ON)
if(NOT line MATCHES "\"ratio\": 0\\.1,")  # CMake's reader would give the double's 17 digits
  message(FATAL_ERROR "ratio: expected the shortest text of 0.1 in ${line}")
endif()
json_is("${line}" nothing NULL "")
json_is("${line}" count NUMBER -1234567890123)
json_is("${line}" date STRING "0000/00/00")
# A quote, a backslash, U+0001 and a tab escaped; a byte that is no UTF-8 as \udcXX; DEL and é as
# they are.
string(ASCII 127 del)
if(NOT line MATCHES "\"oddbytes\": \"a\\\\\"b\\\\\\\\c\\\\u0001\\\\t\\\\udcff${del}é\"")
  message(FATAL_ERROR "odd bytes not escaped as expected: ${line}")
endif()
# A lone surrogate of wide text as its escape (valid JSON, which CMake's reader does not take).
run(0 "^{\"file\": \"any\\.txt\", \"lone\": \"a\\\\ud800b\"}\n$" "^$" ${echo} show --json -f lone any.txt)
# A column asked twice is one key.
run(0 "^{\"file\": \"any\\.txt\", \"flag\": true}\n$" "^$" ${echo} show --json -f flag -f flag any.txt)

# Persian digits in the values, not in the names or headers; signs and points as they are.
file(WRITE "${WORK}/file 7.txt" "")
run(0 "^file\tcount\tratio\tdate\nfile 7\\.txt\t-۱۲۳۴۵۶۷۸۹۰۱۲۳\t۰\\.۱\t۰۰۰۰/۰۰/۰۰\n$" "^$"
    ${echo} show --tsv --persian-digits -f count -f ratio -f date "file 7.txt")

# The real plug-in's Tuesday, of the creation date: 2021-06-29 was one (Solar Hijri 1400/04/08).
# Windows sets it; Wine keeps no creation stamp that is set and reports the last write as the
# creation, so the last write is put on that Tuesday too (10:00 UTC).
if(WINDOWS)
  file(WRITE "${WORK}/tuesday.txt" "")
  stamp("${WORK}/tuesday.txt" 1624960800)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} set creationdate --gregorian 2021-06-29 tuesday.txt
                  WORKING_DIRECTORY "${WORK}" OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  run(0 "^file\tFa, Day of the Week\tname\ntuesday\\.txt\t${typed}\t${typed}\n$" "^$" show --tsv -f 21 -f 0 tuesday.txt)
  run(0 "\ntuesday\\.txt +${typed} +${typed}\n$" "^$" show -f 21 -f 0 tuesday.txt)
  run(0 "^file\tFa, Day of the Week\ntuesday\\.txt\t${raw}\n$" "^$" show --tsv --raw-text -f 21 tuesday.txt)
endif()
