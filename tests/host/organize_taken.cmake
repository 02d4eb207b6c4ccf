# organize, find and show by the date taken, through the photo plug-in beside pfhost, on photos
# whose dates exiftool wrote: a JPEG with its offset, a second taken in the same second, a JPEG
# with its raw and sidecar, a HEIC, and a JPEG without a date taken (placed by its last write).
# The plan, then --apply, gives the expected tree; --undo gives back every name and byte. The
# Solar Hijri dates were converted by hand: 2021-07-01 is 1400/04/10, 2021-01-01 1399/10/12,
# 2022-03-20 1400/12/29 (the last day of 1400).
#   PROGRAM, EMULATOR, WORK as in run.cmake; TZ=Asia/Tehran
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
set(s "[/\\\\]")  # a path separator: Windows writes back slashes
set(RUN_IN "${WORK}")
find_program(EXIFTOOL exiftool)
find_program(CONVERT convert)
if(NOT EXIFTOOL OR NOT CONVERT)
  message("SKIP: exiftool and ImageMagick's convert make the fixtures")
  return()
endif()
set(src "${WORK}/photos")
file(MAKE_DIRECTORY "${src}")
function(photo name)  # photo(NAME [EXIFTOOL ARGS...])
  execute_process(COMMAND ${CONVERT} -size 8x8 xc:gray "${src}/${name}" RESULT_VARIABLE status)
  if(ARGN)
    execute_process(COMMAND ${EXIFTOOL} -q -overwrite_original ${ARGN} "${src}/${name}" RESULT_VARIABLE status2)
  endif()
  if(NOT status STREQUAL "0" OR (ARGN AND NOT status2 STREQUAL "0"))
    message(FATAL_ERROR "cannot make ${name}")
  endif()
endfunction()
photo(a.jpg "-DateTimeOriginal=2021:07:01 10:00:05" "-OffsetTimeOriginal=+04:30")
photo(b.jpg "-DateTimeOriginal=2021:07:01 10:00:05")
photo(e.jpg "-DateTimeOriginal=2021:01:01 08:00:00")
file(WRITE "${src}/e.CR2" "raw bytes\n")
file(WRITE "${src}/e.xmp" "<x:xmpmeta/>\n")
photo(d.heic "-DateTimeOriginal=2022:03:20 23:59:59")
photo(c.jpg)
stamp("${src}/c.jpg" 1609482605)  # 2021-01-01 10:00:05 Tehran: 1399/10/12

# The photo plug-in is there: the date taken in the table and as ISO 8601 with its offset.
run(0 "\na\\.jpg +[0-9]+ .* 1400/04/10 10:00:05\n" "^$" show photos)
run(0 "" "^$" show --json -f takeniso photos)
json_line("${RUN_OUT}" 0 a)
json_is("${a}" takeniso STRING "2021-07-01T10:00:05+04:30")
json_line("${RUN_OUT}" 1 b)
json_is("${b}" takeniso STRING "2021-07-01T10:00:05")

# find by the date taken, in either calendar.
run(0 "^photos${s}a\\.jpg\nphotos${s}b\\.jpg\nphotos${s}d\\.heic\n$" "^$" find photos --taken 1400)
run(0 "^photos${s}e\\.jpg\n$" "^$" find photos --taken 1399/10/12..1399/10/12)
run(0 "^photos${s}a\\.jpg\nphotos${s}b\\.jpg\n$" "^$" find photos --taken 2021-07-01 --gregorian)

function(checksums var)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${WORK}" "${WORK}/photos/*" "${WORK}/out/*")
  list(FILTER files EXCLUDE REGEX "\\.journal$")
  list(SORT files)
  set(out)
  foreach(f IN LISTS files)
    file(SHA256 "${WORK}/${f}" sum)
    list(APPEND out "${f} ${sum}")
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
checksums(before)
set(template "%Y/%m/%Y-%m-%d_%H%M%S")
run(0 "photos${s}c\\.jpg\t[^\n]*out${s}1399${s}10${s}1399-10-12_100005\\.jpg\t\\(no date taken: last write\\)" "plan: 7 files"
    organize ${template} photos --into out)
run(0 "^moved 7 files \\(1 by the last write" "journal: " organize ${template} photos --into out --apply --journal j.journal)
checksums(after)
set(names)
foreach(line IN LISTS after)
  string(REGEX REPLACE " [0-9a-f]+$" "" name "${line}")
  list(APPEND names "${name}")
endforeach()
set(want "out/1399/10/1399-10-12_080000.CR2" "out/1399/10/1399-10-12_080000.jpg" "out/1399/10/1399-10-12_080000.xmp"
         "out/1399/10/1399-10-12_100005.jpg" "out/1400/04/1400-04-10_100005 (2).jpg" "out/1400/04/1400-04-10_100005.jpg"
         "out/1400/12/1400-12-29_235959.heic")
if(NOT names STREQUAL want)
  message(FATAL_ERROR "after --apply:\n${names}\nexpected:\n${want}")
endif()
file(GLOB_RECURSE ignored "${WORK}/photos/*")
if(ignored)
  message(FATAL_ERROR "left behind: ${ignored}")
endif()
run(0 "^put back 7 files" "^$" organize --undo j.journal)
checksums(undone)
if(NOT undone STREQUAL before)
  message(FATAL_ERROR "--undo did not give back every name and byte:\n${undone}\nexpected:\n${before}")
endif()
