# Linux names that are not UTF-8: a photo named in the Windows Arabic code page (the bytes
# E9 F3 D1 and ".jpg", as an archive made on Windows leaves it) beside one named in UTF-8. The
# host passes each byte that is not UTF-8 to the plug-in as U+DC00 + byte, so both are listed with
# their fields, from a folder and by their own paths; the table and the tab-separated values print
# the name's own bytes, JSON its escapes (\udcXX); a set and a compare reach the file.
#   PROGRAM, EMULATOR, WORK as in run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
string(ASCII 233 243 209 arabic_page)  # E9 F3 D1
set(odd "${WORK}/folder/${arabic_page}.jpg")
set(utf8 "${WORK}/folder/سلام.jpg")
file(WRITE "${odd}" "12345")
file(WRITE "${utf8}" "123")
stamp("${odd}" 1710936000)   # 2024-03-20 12:00 UTC: 1403-01-01
stamp("${utf8}" 1679313600)  # 2023-03-20 12:00 UTC: 1401-12-29

# Names sort by their bytes: the UTF-8 name (D8 B3 ...) before E9 F3 D1.
run(0 "^file\tsize\twritedate\nسلام\\.jpg\t3\t1401/12/29\n${arabic_page}\\.jpg\t5\t1403/01/01\n$" "^$"
    show --tsv -f size -f writedate "${WORK}/folder")
run(0 "\nسلام\\.jpg +3  1401/12/29\n${arabic_page}\\.jpg +5  1403/01/01\n$" "^$"
    show -f size -f writedate "${WORK}/folder")
run(0 "^{\"file\": \"سلام\\.jpg\", \"size\": 3}\n" "^$"
    show --json -f size "${WORK}/folder")
string(FIND "${RUN_OUT}" "{\"file\": \"\\udce9\\udcf3\\udcd1.jpg\", \"size\": 5}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the JSON line of the Arabic code page name is not its escapes")
endif()

# By its own path, the bytes as the command line gives them.
run(0 "^file\tsize\twritedate\n[^\n]*/folder/${arabic_page}\\.jpg\t5\t1403/01/01\n$" "^$"
    show --tsv -f size -f writedate "${odd}")
run(0 "${arabic_page}\\.jpg: writedate is now 1402/06/31\n$" "^$" set writedate 1402-06-31 "${odd}")
run(0 "^file\twritedate\n[^\n]*${arabic_page}\\.jpg\t1402/06/31\n$" "^$" show --tsv -f writedate "${odd}")
file(WRITE "${WORK}/folder/copy.jpg" "12345")
run(0 "hold the same bytes\n$" "^$" compare "${odd}" "${WORK}/folder/copy.jpg")
