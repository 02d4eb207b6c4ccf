# The host's tab-separated table, which scripts split at tabs: names with spaces, commas and
# Persian letters stay whole, nothing is padded, and a missing path among others is reported on
# standard error while the others are still shown.
#   PROGRAM, EMULATOR, WORK as in run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
file(MAKE_DIRECTORY "${WORK}/folder")
file(WRITE "${WORK}/folder/a, b c.txt" "xy\n")
file(WRITE "${WORK}/folder/plain.txt" "")
file(WRITE "${WORK}/folder/سلام دنیا.txt" "salam")

# The whole output, byte for byte: the names sort by their UTF-8 bytes.
run(0 "^file\tsize\tfile type\na, b c.txt\t3\tfile\nplain.txt\t0\tfile\nسلام دنیا.txt\t5\tfile\n$" "^$"
    show --tsv -f size -f "file type" "${WORK}/folder")

# A missing path among others: an error line for it, rows for the rest, exit status 2.
run(2 "^file\tsize\n[^\t\n]*plain\\.txt\t0\n$" "^pfhost: no such file or folder: [^\n]*missing\\.txt\n$"
    show --tsv -f size "${WORK}/missing.txt" "${WORK}/folder/plain.txt")
run(2 "plain\\.txt +0\n$" "no such file or folder: [^\n]*missing\\.txt"
    show -f size "${WORK}/folder/plain.txt" "${WORK}/missing.txt")
# Nothing to show at all: no table.
run(2 "^$" "no such file or folder: [^\n]*missing\\.txt\n.*no such file or folder: [^\n]*gone\\.txt"
    show --tsv "${WORK}/missing.txt" "${WORK}/gone.txt")
