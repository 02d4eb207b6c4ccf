# Fails when a file of src/ or tools/host/ includes a file of a room that the includer's room may
# not use. Which room uses which is the room table's (src/rooms.cmake): a file may include from its
# own room and from every room that its room reaches there.
#
#   cmake -DSOURCE_DIR=<tree to check> [-DROOMS=<room table>] -P include_directions.cmake
#
# ROOMS defaults to the tree's own src/rooms.cmake.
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

# What each room reaches: its own files and, by the table, every room below it.
foreach(room IN LISTS PF_ROOMS ITEMS host)
  set(reach ${room})
  set(queue ${PF_ROOM_USES_${room}})
  while(queue)
    list(POP_FRONT queue used)
    if(NOT used IN_LIST reach)
      list(APPEND reach ${used})
      list(APPEND queue ${PF_ROOM_USES_${used}})
    endif()
  endwhile()
  set(may_include_${room} ${reach})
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

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.inc
     ${SOURCE_DIR}/tools/host/*.h ${SOURCE_DIR}/tools/host/*.cpp)
list(SORT files)

set(checked 0)
set(wrong "")
foreach(file IN LISTS files)
  room_of(${file} includer)
  if(includer STREQUAL "outside")
    string(APPEND wrong "  ${file}: a folder of src/ that the room table does not name\n")
    continue()
  endif()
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
    room_of(${found} room)
    math(EXPR checked "${checked} + 1")
    if(NOT room IN_LIST may_include_${includer})
      string(REPLACE ";" " " allowed "${may_include_${includer}}")
      string(APPEND wrong "  ${file}:${number}: ${includer} includes ${found}, of ${room} (${includer} may include: ${allowed})\n")
    endif()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "includes that point up or sideways:\n${wrong}")
endif()
list(LENGTH files file_count)
message(STATUS "${checked} includes of the tree in ${file_count} files, every one pointing down")
