# Fails when an #include "room/..." in src/ or tools/host/ points to a room that the includer may
# not use. Rooms use their own headers and those of the rooms below them, never the other way:
#
#   plugin -> fields, compare -> platform -> windows, calendar
#
# The public interface (include/persianfields.h) counts as a room of its own, so that the rooms
# that must stand apart from it (the calendar includes nothing outside itself) are held to that.
#
#   cmake -DSOURCE_DIR=<root of the source tree> -P include_directions.cmake

# The table: the rooms that each room may include from. A room missing from the table may include
# nothing; a quoted include that names no room (a file beside the includer) is not checked.
set(may_include_calendar calendar)
set(may_include_windows windows)
set(may_include_platform platform windows calendar)
set(may_include_fields fields platform windows calendar interface)
set(may_include_compare compare platform windows calendar interface)
set(may_include_plugin plugin fields compare platform windows calendar interface)
# The console host reaches the plug-in through its exports; it reads typed dates with the calendar,
# and the plug-in's version and the device-name rule from windows/.
set(may_include_host calendar windows interface)
set(rooms calendar windows platform fields compare plugin)

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> -P include_directions.cmake")
endif()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.inc
     ${SOURCE_DIR}/tools/host/*.h ${SOURCE_DIR}/tools/host/*.cpp)
list(SORT files)

set(checked 0)
set(wrong "")
foreach(file IN LISTS files)
  if(file MATCHES "^tools/host/")
    set(includer host)
  elseif(file MATCHES "^src/([^/]+)/")
    set(includer ${CMAKE_MATCH_1})
  else()
    continue()  # nothing lies directly in src/ but its CMakeLists
  endif()
  file(READ ${SOURCE_DIR}/${file} text)
  # One list element per line: take out what CMake's lists would read as separators or groups.
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(target STREQUAL "persianfields.h")
      set(room interface)
    elseif(target MATCHES "^([^/]+)/")
      set(room ${CMAKE_MATCH_1})
      if(NOT room IN_LIST rooms)
        continue()
      endif()
    else()
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    if(NOT room IN_LIST may_include_${includer})
      string(REPLACE ";" " " allowed "${may_include_${includer}}")
      string(APPEND wrong "  ${file}:${number}: ${includer} includes \"${target}\" (${includer} may include: ${allowed})\n")
    endif()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "includes that point up or sideways:\n${wrong}")
endif()
list(LENGTH files file_count)
message(STATUS "${checked} includes of rooms in ${file_count} files, every one pointing down")
