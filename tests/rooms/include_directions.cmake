# Fails when the includes of src/ and tools/host/ and the room table (src/rooms.cmake) disagree,
# or when a private header of one side of the platform is included from outside that side:
#
#   1. A file may include from its own room and from the rooms its room's row names: not from a
#      room above it, beside it, or reached only through another room.
#   2. Every room a row names is included by at least one file of that room: the row says no
#      more than the code does.
#   3. A row names only rooms that come before its own in PF_ROOMS (the exported headers,
#      `interface`, lie below them all), so no arrow of the table points up and none closes a
#      circle.
#   4. A header of one side of the platform (src/platform/<side>/, e.g. posix/ or win32/) may be
#      included only by the files of that side. The rule holds for every file of the tree that
#      includes, the tests, fuzz targets and benchmarks too (no test of a side includes its
#      private headers).
#
#   cmake -DSOURCE_DIR=<tree to check> [-DROOMS=<room table>] [-DDIRECTIONS_ONLY=ON]
#         -P include_directions.cmake
#
# ROOMS defaults to the tree's own src/rooms.cmake. DIRECTIONS_ONLY leaves out rule 2, for trees
# of a file or two (the probes of include_check_catches.cmake) that cannot use a whole table.
#
# An include is judged by the file it names, found as the compiler finds it, whatever its spelling:
# a quoted name beside the includer first, then either form in the folders the rooms give their
# users (src/, include/, tools/host/). "../plugin/load.h" is the plug-in's file as much as
# "plugin/load.h" and <plugin/load.h> are. A file of include/ belongs to the room `interface`, of
# tools/host/ to `host`, of src/<room>/ to that room, and one elsewhere in the tree to no room that
# any other may use. A name found in none of these folders is a system or compiler header.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> [-DROOMS=<room table>] -P include_directions.cmake")
endif()
if(NOT ROOMS)
  set(ROOMS ${SOURCE_DIR}/src/rooms.cmake)
endif()
include(${ROOMS})

# What each room may include: its own files and the rooms its row names (rule 1). A row that
# names a room not below its own is an arrow up (rule 3).
set(wrong "")
set(below interface)
foreach(room IN LISTS PF_ROOMS ITEMS host)
  foreach(used IN LISTS PF_ROOM_USES_${room})
    if(NOT used IN_LIST below)
      string(APPEND wrong "  the room table: ${room} names ${used}, which is not below it\n")
    endif()
  endforeach()
  set(may_include_${room} ${room} ${PF_ROOM_USES_${room}})
  set(included_by_${room} "")
  list(APPEND below ${room})
endforeach()

# The room of a file of the tree (a path relative to SOURCE_DIR), or "outside".
function(room_of file out)
  if(file MATCHES "^include/")
    set(${out} interface PARENT_SCOPE)
  elseif(file MATCHES "^tools/host/")
    set(${out} host PARENT_SCOPE)
  elseif(file MATCHES "^src/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST PF_ROOMS)
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} outside PARENT_SCOPE)
  endif()
endfunction()

# The side of the platform a file belongs to (src/platform/<side>/...), or "".
function(platform_side_of file out)
  if(file MATCHES "^src/platform/([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The rooms' files, and the other files that include: tests, fuzz targets, benchmarks, and the
# files of the host's tree outside tools/host/ (rule 4 only).
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.inc
     ${SOURCE_DIR}/tools/host/*.h ${SOURCE_DIR}/tools/host/*.cpp)
file(GLOB_RECURSE others RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.c
     ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)
list(SORT files)
list(SORT others)

set(checked 0)
foreach(file IN LISTS files others)
  if(file IN_LIST others)
    set(includer tests)
  else()
    room_of(${file} includer)
  endif()
  if(includer STREQUAL "outside")
    string(APPEND wrong "  ${file}: a folder of src/ that the room table does not name\n")
    continue()
  endif()
  platform_side_of(${file} includer_side)
  get_filename_component(beside ${file} DIRECTORY)
  file(READ ${SOURCE_DIR}/${file} text)
  # One list element per line: take out what CMake's lists would read as separators or groups.
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    set(folders src include tools/host)
    if(CMAKE_MATCH_1 STREQUAL "\"")
      list(PREPEND folders ${beside})
    endif()
    set(found "")
    foreach(folder IN LISTS folders)
      cmake_path(SET candidate NORMALIZE "${folder}/${name}")
      if(EXISTS ${SOURCE_DIR}/${candidate} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${candidate})
        set(found ${candidate})
        break()
      endif()
    endforeach()
    if(NOT found)
      continue()  # a system or compiler header
    endif()
    math(EXPR checked "${checked} + 1")
    platform_side_of(${found} side)
    if(side AND NOT side STREQUAL includer_side)
      string(APPEND wrong "  ${file}:${number}: includes ${found}, a private header of the platform's ${side} side, from outside that side\n")
    endif()
    if(includer STREQUAL "tests")
      continue()  # tests may include any room
    endif()
    room_of(${found} room)
    if(NOT room IN_LIST may_include_${includer})
      string(REPLACE ";" " " allowed "${may_include_${includer}}")
      string(APPEND wrong "  ${file}:${number}: ${includer} includes ${found}, of ${room} (${includer} may include: ${allowed})\n")
    endif()
    list(APPEND included_by_${includer} ${room})
  endforeach()
endforeach()

# Rule 2: what a row names, some file of its room includes.
if(NOT DIRECTIONS_ONLY)
  foreach(room IN LISTS PF_ROOMS ITEMS host)
    foreach(used IN LISTS PF_ROOM_USES_${room})
      if(NOT used IN_LIST included_by_${room})
        string(APPEND wrong "  the room table: ${room} names ${used}, which no file of ${room} includes\n")
      endif()
    endforeach()
  endforeach()
endif()

if(wrong)
  message(FATAL_ERROR "includes and room table disagree:\n${wrong}")
endif()
list(LENGTH files file_count)
list(LENGTH others other_count)
message(STATUS "${checked} includes in ${file_count} files of the rooms and ${other_count} others, "
               "every one as the room table says")
