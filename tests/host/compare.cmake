# compare's arguments and verdicts: "--" ends the options, so that files named "-f" and "--help"
# can be compared; a file pair without a differing byte is "the same bytes" only when it is, and
# the caveat of a CR LF against a lone CR is given only where it applies.
#   PROGRAM, EMULATOR, WORK as in run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
file(WRITE "${WORK}/-f" "one\ntwo\n")
file(WRITE "${WORK}/--help" "one\ntwo\n")
file(WRITE "${WORK}/lf.txt" "one\ntwo\n")
file(WRITE "${WORK}/crlf.txt" "one\r\ntwo\r\n")
file(WRITE "${WORK}/cr.txt" "one\rtwo\r")
file(WRITE "${WORK}/other.txt" "one\nthree\n")
# A CR LF against a lone CR in one place and the reverse in another: the sizes agree, the bytes
# do not.
file(WRITE "${WORK}/swap1.txt" "a\r\nb\rc")
file(WRITE "${WORK}/swap2.txt" "a\rb\r\nc")

set(RUN_IN "${WORK}")

# Names that look like options, after "--"; and in show, with a field attached to -f.
run(0 "^same text: -f and --help hold the same bytes\n$" "^$" compare -- -f --help)
run(0 "^file\tsize\n-f\t8\n--help\t8\n$" "^$" show --tsv -fsize -- -f --help)
run(2 "^$" "compare: unknown option -f\n" compare -f lf.txt)
run(2 "^$" "compare: give two files\n" compare -- -f)

# The verdicts, each said without the others' words.
run(0 "^same text: lf.txt and lf.txt hold the same bytes\n$" "^$" compare lf.txt lf.txt)
run(0 "^same text: crlf.txt and cr.txt differ only where one has CR LF and the other a lone CR\n$" "^$"
    compare crlf.txt cr.txt)
run(0 "^same text: swap1.txt and swap2.txt differ only where one has CR LF and the other a lone CR\n$" "^$"
    compare swap1.txt swap2.txt)
run(0 "^same text: lf.txt and crlf.txt differ only in their line endings\n$" "^$" compare lf.txt crlf.txt)
run(1 "^different: lf.txt and other.txt do not hold the same text\n$" "^$" compare lf.txt other.txt)
