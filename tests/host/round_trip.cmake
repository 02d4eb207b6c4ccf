# Drives the console host through the real plug-in as a user would: sets a date (Gregorian and
# Solar Hijri) and a time, reads them back in a table, and compares texts with other line ends.
#   PROGRAM, EMULATOR, WORK as in run.cmake; WINDOWS true for the Windows build
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
file(MAKE_DIRECTORY "${WORK}/نامه‌ها")
file(WRITE "${WORK}/lf.txt" "one\ntwo\n")
file(WRITE "${WORK}/crlf.txt" "one\r\ntwo\r\n")
file(WRITE "${WORK}/other.txt" "one\nthree\n")
file(WRITE "${WORK}/نامه‌ها/سلام.txt" "salam\n")

# Nowruz 1403 fell on Gregorian 2024-03-20; the last day of the leap year 1403 on 2025-03-20.
run(0 "writedate is now 1403/01/01" "^$" set writedate 2024-03-20 "${WORK}/lf.txt")
run(0 "writedate is now 1403/12/30" "^$" set writedate --persian 1403-12-30 "${WORK}/crlf.txt")
run(0 "writetime is now 07:08:09" "^$" set writetime 7:08:09 "${WORK}/crlf.txt")
run(0 "crlf.txt +1403/12/30 +07:08:09 +10\n.*lf.txt +1403/01/01 +[0-9][0-9]:[0-9][0-9]:[0-9][0-9] +8\n" "^$"
    show -f writedate -f writetime -f size "${WORK}")
run(2 "^$" "no such Solar Hijri date" set writedate --persian 1404-12-30 "${WORK}/lf.txt")
# A year up to 1600 is Solar Hijri without the flag, as the plug-in reads it; --gregorian refuses it.
run(0 "writedate is now 1404/01/01" "^$" set writedate 1404-01-01 "${WORK}/other.txt")
run(2 "^$" "no such Solar Hijri date" set writedate 1404-12-30 "${WORK}/other.txt")
run(2 "^$" "between the years 1601 and 30827" set writedate --gregorian 1404-01-01 "${WORK}/other.txt")
# The date as the Persian column shows it: Persian (or Arabic-Indic) digits, "/" between them.
run(0 "writedate is now 1403/01/01" "^$" set writedate ۱۴۰۳/۰۱/۰۱ "${WORK}/other.txt")
run(0 "writedate is now 1404/01/01" "^$" set writedate ١٤٠٤/٠١/٠١ "${WORK}/other.txt")
run(0 "writetime is now 07:08:09" "^$" set writetime ۷:۰۸:۰۹ "${WORK}/other.txt")
# Linux keeps no creation time that a program can set, and the host says so.
if(NOT WINDOWS)
  run(2 "^$" "cannot change creationdate of .*other.txt: this system cannot set a creation time\n$"
      set creationdate 1404-01-01 "${WORK}/other.txt")
endif()

# Names outside ASCII reach the plug-in and come back intact.
run(0 "سلام.txt +file" "^$" show -f "file type" "${WORK}/نامه‌ها")

run(0 "differ only in their line endings" "^$" compare "${WORK}/crlf.txt" "${WORK}/lf.txt")
run(0 "same text" "^$" compare "${WORK}/lf.txt" "${WORK}/lf.txt")
run(1 "different" "^$" compare "${WORK}/lf.txt" "${WORK}/other.txt")
