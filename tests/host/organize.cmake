# organize on fixtures dated by their last write (the photo plug-in gives the date taken where it
# is loaded; these files have none): the plan moves nothing; --apply gives the expected tree, a
# JPEG with its raw and sidecar under one stem, the second photo of the same second and a name
# already taken given " (2)", a link moved as the link, the target inside the source not walked;
# --undo gives back every name and every byte; bad templates exit with status 2. Then find over
# the same files against dates converted by hand.
#   PROGRAM, EMULATOR, WORK as in run.cmake; WINDOWS ON or OFF; TZ=Asia/Tehran
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
set(s "[/\\\\]")  # a path separator: Windows writes back slashes
set(RUN_IN "${WORK}")
set(src "${WORK}/photos")
# 1609482605: 2021-01-01 10:00:05 in Tehran (+03:30 all winter, and on Windows by today's rule
# too), Solar Hijri 1399/10/12. 1612161000: 2021-02-01 10:00:00, 1399/11/13.
foreach(name a.jpg a.CR2 a.xmp b.JPG)
  file(WRITE "${src}/${name}" "${name} bytes\n")
  stamp("${src}/${name}" 1609482605)
endforeach()
file(WRITE "${src}/trip/c.HEIC" "c bytes\n")
stamp("${src}/trip/c.HEIC" 1612161000)
file(WRITE "${src}/note.txt" "not a photo\n")
stamp("${src}/note.txt" 1609482605)
# A name already taken inside the target, which lies inside the source: never walked, never replaced.
file(WRITE "${src}/sorted/1399/11/1399-11-13_100000.HEIC" "someone else's\n")
stamp("${src}/sorted/1399/11/1399-11-13_100000.HEIC" 1612161000)
if(NOT WINDOWS)
  file(CREATE_LINK "note.txt" "${src}/link.jpg" SYMBOLIC)
  execute_process(COMMAND touch -h -d @1609482606 "${src}/link.jpg")
endif()

# checksums(VAR): "relative path sha256" of every file and link under WORK/photos, sorted.
function(checksums var)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${src}" "${src}/*")
  list(FILTER files EXCLUDE REGEX "\\.journal$")
  list(SORT files)
  set(out)
  foreach(f IN LISTS files)
    if(IS_SYMLINK "${src}/${f}")
      file(READ_SYMLINK "${src}/${f}" target)
      list(APPEND out "${f} -> ${target}")
    else()
      file(SHA256 "${src}/${f}" sum)
      list(APPEND out "${f} ${sum}")
    endif()
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
checksums(before)

set(template "%Y/%m/%Y-%m-%d_%H%M%S")
run(0 "photos${s}a\\.jpg\t[^\n]*photos${s}sorted${s}1399${s}10${s}1399-10-12_100005\\.jpg\t\\(no date taken: last write\\)" "plan: "
    organize ${template} photos --into photos/sorted)
checksums(planned)
if(NOT planned STREQUAL before)
  message(FATAL_ERROR "the plan moved files:\n${planned}")
endif()

run(0 "^moved " "journal: " organize ${template} photos --into photos/sorted --apply --journal j/organize.journal)
set(d "sorted/1399/10")
checksums(after)
set(want "${d}/1399-10-12_100005 (2).JPG" "${d}/1399-10-12_100005.CR2" "${d}/1399-10-12_100005.jpg"
         "${d}/1399-10-12_100005.xmp" "note.txt" "sorted/1399/11/1399-11-13_100000 (2).HEIC"
         "sorted/1399/11/1399-11-13_100000.HEIC")
if(NOT WINDOWS)
  list(APPEND want "${d}/1399-10-12_100006.jpg")
endif()
list(SORT want)
set(names)
foreach(line IN LISTS after)
  string(REGEX REPLACE " (->|[0-9a-f]+$).*" "" name "${line}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL want)
  message(FATAL_ERROR "after --apply:\n${names}\nexpected:\n${want}")
endif()
file(READ "${src}/sorted/1399/11/1399-11-13_100000.HEIC" kept)
if(NOT kept STREQUAL "someone else's\n")
  message(FATAL_ERROR "a file already there was replaced")
endif()
if(NOT WINDOWS AND NOT IS_SYMLINK "${src}/${d}/1399-10-12_100006.jpg")
  message(FATAL_ERROR "the link was not moved as a link")
endif()
# A rerun with the same journal has nothing left to move (the target, inside the source, is not
# walked) and adds to the journal; the one undo below covers both runs.
run(0 "^moved 0 files" "" organize ${template} photos --into photos/sorted --apply --journal j/organize.journal)

run(0 "^put back [56] files" "^$" organize --undo j/organize.journal)
checksums(undone)
if(NOT undone STREQUAL before)
  message(FATAL_ERROR "--undo did not give back every name and byte:\n${undone}\nexpected:\n${before}")
endif()
if(EXISTS "${src}/sorted/1399/10")
  message(FATAL_ERROR "--undo left the folder it made")
endif()

# Bad input: status 2 and a message, nothing moved.
run(2 "^$" "no date token" organize "%H%M%S" photos --apply)
run(2 "^$" "unknown token %q" organize "%Y/%q" photos --apply)
run(2 "^$" "leaves the target folder" organize "../%Y/%m" photos --apply)
run(2 "^$" "absolute path" organize "/%Y/%m" photos --apply)
if(WINDOWS)
  run(2 "^$" "device name" organize "con/%Y" photos --apply)
  run(2 "^$" "cannot stand in a Windows name" organize "%Y/a?b" photos --apply)
else()
  string(REPEAT "n" 256 long)
  run(2 "^$" "longer than 255 bytes" organize "%Y/${long}" photos --apply)
endif()
checksums(still)
if(NOT still STREQUAL before)
  message(FATAL_ERROR "bad input moved files")
endif()

# find, by the last write: 1399/10/12 is Gregorian 2021-01-01, 1399/11/13 is 2021-02-01.
run(0 "^photos${s}a\\.CR2\nphotos${s}a\\.jpg\nphotos${s}a\\.xmp\nphotos${s}b\\.JPG\nphotos${s}note\\.txt\n$" "^$"
    find photos --written 1399/10)
run(0 "^photos${s}trip${s}c\\.HEIC\n$" "^$" find photos/trip --written 1399/11/13..1399/12)
run(0 "^photos${s}sorted${s}1399${s}11${s}1399-11-13_100000\\.HEIC\nphotos${s}trip${s}c\\.HEIC\n$" "^$"
    find photos --written 2021-02 --gregorian)
run(0 "^$" "^$" find photos --written 1400)
run(2 "^$" "starts after it ends" find photos --written 1399/11..1399/10)
