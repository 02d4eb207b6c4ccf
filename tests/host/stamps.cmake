# The stamps of a file beside the plug-in's Solar Hijri date and time: as ISO 8601 with the
# offset, as seconds since 1970 and the offset alone, in the table, the tab-separated values and
# JSON, in Persian digits on request. A Tehran file last written at 10:00 on 2021-07-01 (05:30
# UTC) and one at 10:00 on 2021-01-01 (06:30 UTC). Linux shows a stamp by the zone's rules of its
# own date, as ls does: +04:30 in that summer, +03:30 in winter. Windows shows it by the offset in
# force now, as its own file lists do (Tehran keeps +03:30 all year since 2023): the summer stamp
# is 09:00+03:30 there, the same instant. Either way the ISO stamp tells the plug-in's local time.
#   PROGRAM, EMULATOR, WORK as in run.cmake; WINDOWS ON or OFF; TZ=Asia/Tehran
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
set(RUN_IN "${WORK}")
file(WRITE "${WORK}/summer 2021.txt" "written in summer\n")
file(WRITE "${WORK}/winter 2021.txt" "written in winter\n")
stamp("${WORK}/summer 2021.txt" 1625117400)
stamp("${WORK}/winter 2021.txt" 1609482600)

if(WINDOWS)
  set(summer_time "09:00:00")
  set(summer_offset "+03:30")
else()
  set(summer_time "10:00:00")
  set(summer_offset "+04:30")
endif()
set(summer_iso "2021-07-01T${summer_time}${summer_offset}")
set(winter_iso "2021-01-01T10:00:00+03:30")
string(REPLACE "+" "\\+" summer_iso_re "${summer_iso}")
string(REPLACE "+" "\\+" winter_iso_re "${winter_iso}")

run(0 "^file\twritedate\twritetime\twriteoffset\twriteiso\twriteunix\tcreationunix\n\
summer 2021\\.txt\t1400/04/10\t${summer_time}\t\\${summer_offset}\t${summer_iso_re}\t1625117400\t-?[0-9]+\n\
winter 2021\\.txt\t1399/10/12\t10:00:00\t\\+03:30\t${winter_iso_re}\t1609482600\t-?[0-9]+\n$" "^$"
    show --tsv -f writedate -f writetime -f writeoffset -f writeiso -f writeunix -f creationunix .)
# The table lines the seconds up to the right; the names of the stamp columns take any case.
run(0 "\nsummer 2021\\.txt +1400/04/10 +${summer_iso_re} +1625117400\n" "^$"
    show -f writedate -f WriteISO -f writeunix "summer 2021.txt" "winter 2021.txt")
run(2 "^$" "^pfhost: column 'writeunix' takes no unit\n$" show -f writeunix:bytes .)

# JSON: the seconds a number, the stamps strings; with no -f, the stamps beside the default fields.
run(0 "" "^$" show --json -f writedate -f writetime -f writeiso -f writeunix -f writeoffset .)
json_line("${RUN_OUT}" 0 summer)
json_is("${summer}" file STRING "summer 2021.txt")
json_is("${summer}" writedate STRING "1400/04/10")
json_is("${summer}" writetime STRING "${summer_time}")
json_is("${summer}" writeiso STRING "${summer_iso}")
json_is("${summer}" writeunix NUMBER 1625117400)
json_is("${summer}" writeoffset STRING "${summer_offset}")
json_line("${RUN_OUT}" 1 winter)
json_is("${winter}" writeiso STRING "${winter_iso}")
run(0 "" "^$" show --json "winter 2021.txt")
json_line("${RUN_OUT}" 0 winter)
json_is("${winter}" size NUMBER 18)
json_is("${winter}" writeiso STRING "${winter_iso}")
json_is("${winter}" writeunix NUMBER 1609482600)
string(JSON type TYPE "${winter}" creationunix)  # present: a missing key stops the script
string(JSON type TYPE "${winter}" accessiso)

# Persian digits in the Solar Hijri values, the names left alone, and never in the forms that
# programs read back: ISO 8601, the seconds and the offset (date -d refuses Persian digits).
run(0 "^file\twritedate\twriteunix\twriteiso\nwinter 2021\\.txt\t۱۳۹۹/۱۰/۱۲\t1609482600\t${winter_iso_re}\n$" "^$"
    show --tsv --persian-digits -f writedate -f writeunix -f writeiso "winter 2021.txt")

# The Linux library reads the date and time it shows back to the same stamp.
if(NOT WINDOWS)
  run(0 "writedate is now 1400/04/10" "^$" set writedate 1400-04-10 "summer 2021.txt")
  run(0 "writetime is now 10:00:00" "^$" set writetime 10:00:00 "summer 2021.txt")
  execute_process(COMMAND stat -c %Y "${WORK}/summer 2021.txt" OUTPUT_VARIABLE seconds OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT seconds STREQUAL "1625117400")
    message(FATAL_ERROR "written back unchanged, the stamp moved to ${seconds}")
  endif()
endif()
