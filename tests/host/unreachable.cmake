# A path that cannot reach the plug-in is reported, not shown as a row of n/a: on Windows a name
# that Windows takes for a device. The other paths are still shown or set, and the exit status is
# 2. On Linux every path reaches it (a name that is not UTF-8 too: byte_names.cmake), and a file
# called con.txt is a file.
#   PROGRAM, EMULATOR, WORK as in run.cmake; WINDOWS ON or OFF
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
file(WRITE "${WORK}/folder/good.txt" "xy")

if(NOT WINDOWS)
  # Linux has no device names and passes every name: nothing here is left out.
  string(ASCII 255 ff)
  file(WRITE "${WORK}/con.txt" "abcd")
  file(WRITE "${WORK}/folder/bad${ff}.txt" "abc")
  run(0 "^file\tsize\n[^\n]*con\\.txt\t4\n$" "^$" show --tsv -f size "${WORK}/con.txt")
  run(0 "^file\tsize\nbad${ff}\\.txt\t3\ngood\\.txt\t2\n$" "^$" show --tsv -f size "${WORK}/folder")
  return()
endif()

set(bad_name "con.txt")
set(bad_shown "con\\.txt")
set(why "Windows takes it for a device")
# A device name reaches the device in any folder, whether or not a file of that name exists.
run(2 "^file\tsize\n[^\n]*good\\.txt\t2\n$" "^pfhost: cannot pass nul to the plug-in: ${why}[^\n]*\n$"
    show --tsv -f size nul "${WORK}/folder/good.txt")
# Found in a folder: reported, and the folder's other entries shown. (This script runs on Linux
# in both builds, so it can make a file called con.txt, which Wine then lists.)
file(WRITE "${WORK}/folder/${bad_name}" "abc")
run(2 "^file\tsize\ngood\\.txt\t2\n$" "^pfhost: cannot pass [^\n]*folder.${bad_shown} to the plug-in: ${why}[^\n]*\n$"
    show --tsv -f size "${WORK}/folder")

# JSON Lines stay valid: the entry is reported and left out, the others are objects.
run(2 "^{\"file\": \"good\\.txt\", \"size\": 2}\n$" "^pfhost: cannot pass [^\n]*folder.${bad_shown} to the plug-in: ${why}[^\n]*\n$"
    show --json -f size "${WORK}/folder")

set(bad "${WORK}/folder/${bad_name}")
set(good "${WORK}/folder/good.txt")
set(message "^pfhost: cannot pass [^\n]*${bad_shown} to the plug-in: ${why}[^\n]*\n$")
run(2 "^file\tsize\n[^\n]*good\\.txt\t2\n$" "${message}" show --tsv -f size "${bad}" "${good}")
run(2 "good\\.txt: writedate is now 1403/01/01\n$" "${message}" set writedate 2024-03-20 "${bad}" "${good}")
run(2 "^$" "${message}" compare "${good}" "${bad}")
