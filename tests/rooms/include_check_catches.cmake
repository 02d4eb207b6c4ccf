# The include check against small trees of two files each, one include apiece: it must fail on
# every spelling of an include that points up, sideways or past the includer's row, on a private
# header of a side of the platform included from outside that side, on a row that names a room
# nothing includes or one above it, and pass the includes the house allows, so that a hole in the
# way it reads an include shows here and not after a wrong one slipped in.
#   CHECK  include_directions.cmake;  ROOMS  the room table;  WORK  a scratch folder, made afresh
#
# Each row: the verdict, the includer, its include line, the file that the include finds, and
# optionally the room table (default: ROOMS, with DIRECTIONS_ONLY since two files cannot use a
# whole table; `pair` or `upward`: the small tables below, checked whole) and the text that the
# refusal must hold (default: the includer and the include's line number).
set(pair_table "set(PF_ROOMS low high)\nset(PF_ROOM_USES_low)\nset(PF_ROOM_USES_high low)\n")
set(upward_table "set(PF_ROOMS low high)\nset(PF_ROOM_USES_low high)\nset(PF_ROOM_USES_high)\n")
set(rows
  # Up: the comparison reaches the catalogue with the system form of the spelling.
  "fails|src/compare/reach.cpp|#include <fields/catalogue.h>|src/fields/catalogue.h"
  # Up, by a path relative to the includer: the calendar includes nothing outside itself.
  "fails|src/calendar/reach.cpp|#include \"../plugin/load.h\"|src/plugin/load.h"
  # A back include: the platform's side reaching the fields above it.
  "fails|src/platform/posix/reach.cpp|#include \"fields/catalogue.h\"|src/fields/catalogue.h"
  # Field 25's room stands below the fields and above the platform.
  "fails|src/platform/posix/reach.cpp|#include \"twin/snapshot_cache.h\"|src/twin/snapshot_cache.h"
  "fails|src/twin/reach.cpp|#include \"fields/catalogue.h\"|src/fields/catalogue.h"
  "passes|src/fields/reach.cpp|#include \"twin/raw_companion.h\"|src/twin/raw_companion.h"
  "passes|src/twin/reach.cpp|#include \"platform/platform.h\"|src/platform/platform.h"
  # Sideways: the comparison and the fields stand apart.
  "fails|src/compare/reach.cpp|  #  include \"fields/catalogue.h\"|src/fields/catalogue.h"
  # The calendar and the exported header, in both forms.
  "fails|src/calendar/reach.cpp|#include <persianfields.h>|include/persianfields.h"
  # The host reaches the library only through the exports.
  "fails|tools/host/reach.cpp|#include \"fields/catalogue.h\"|src/fields/catalogue.h"
  # A file that lies outside every room.
  "fails|src/fields/reach.cpp|#include \"../../tests/support/fake_platform.h\"|tests/support/fake_platform.h"
  # Down, in every spelling, and beside the includer.
  "passes|src/fields/reach.cpp|#include \"platform/platform.h\"|src/platform/platform.h"
  "passes|src/fields/reach.cpp|#include <calendar/gregorian.h>|src/calendar/gregorian.h"
  "passes|src/plugin/reach.cpp|#include \"../twin/snapshot_cache.h\"|src/twin/snapshot_cache.h"
  "passes|src/compare/reach.cpp|#include \"persianfields.h\"|include/persianfields.h"
  "passes|src/compare/reach.cpp|#include \"walk_forms.h\"|src/compare/walk_forms.h"
  "passes|tools/host/reach.cpp|#include \"calendar/solar_hijri.h\"|src/calendar/solar_hijri.h"
  # Down, but past the row: the plug-in reaches windows/ only through the rooms it names.
  "fails|src/plugin/reach.cpp|#include \"../windows/pe_version.h\"|src/windows/pe_version.h"
  # A side's private header: from a room that may use the platform, from the platform's own
  # shared files, from the other side, and from a test; the side itself may, in both spellings.
  "fails|src/fields/reach.cpp|#include \"platform/posix/native_path.h\"|src/platform/posix/native_path.h"
  "fails|src/platform/reach.cpp|#include \"posix/stamps.h\"|src/platform/posix/stamps.h"
  "fails|src/platform/win32/reach.cpp|#include \"../posix/stamps.h\"|src/platform/posix/stamps.h"
  "fails|tests/platform/reach_test.cpp|#include <platform/win32/windows_support.h>|src/platform/win32/windows_support.h"
  "passes|src/platform/posix/reach.cpp|#include \"platform/posix/stamps.h\"|src/platform/posix/stamps.h"
  "passes|src/platform/win32/reach.cpp|#include \"windows_support.h\"|src/platform/win32/windows_support.h"
  "passes|tests/platform/reach_test.cpp|#include \"platform/platform.h\"|src/platform/platform.h"
  # A row that names a room which no file of its room includes; the same row used.
  "fails|src/high/reach.cpp|#include \"high.h\"|src/high/high.h|pair|high names low, which no file of high includes"
  "passes|src/high/reach.cpp|#include \"low/low.h\"|src/low/low.h|pair"
  # A row that names a room above its own: an arrow up, though the include matches the row.
  "fails|src/low/reach.cpp|#include \"high/high.h\"|src/high/high.h|upward|low names high, which is not below it"
  # A system header whose first segment is a room's name, and one that lies in no folder here.
  "passes|src/platform/posix/reach.cpp|#include <windows/undefined.h>|src/windows/elsewhere.h"
  "passes|src/platform/posix/reach.cpp|#include <sys/stat.h>|src/platform/posix/stamps.h")

set(failures "")
set(number 0)
foreach(row IN LISTS rows)
  math(EXPR number "${number} + 1")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 verdict)
  list(GET row 1 includer)
  list(GET row 2 line)
  list(GET row 3 target)
  set(table "")
  set(refusal "${includer}:2: ")
  list(LENGTH row fields)
  if(fields GREATER 4)
    list(GET row 4 table)
  endif()
  if(fields GREATER 5)
    list(GET row 5 refusal)
  endif()
  set(tree ${WORK}/${number})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${target} "#pragma once\n")
  file(WRITE ${tree}/${includer} "// row ${number}\n${line}\n")
  if(table)
    file(WRITE ${tree}/rooms.cmake "${${table}_table}")
    set(how -DROOMS=${tree}/rooms.cmake)
  else()
    set(how -DROOMS=${ROOMS} -DDIRECTIONS_ONLY=ON)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} ${how} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${verdict}: ${includer}: ${line}\n  => ${status}: ${out}${err}")
  if(verdict STREQUAL "fails" AND (status STREQUAL "0" OR NOT err MATCHES "${refusal}"))
    string(APPEND failures "  not caught: ${includer}: ${line}\n")
  elseif(verdict STREQUAL "passes" AND NOT status STREQUAL "0")
    string(APPEND failures "  refused: ${includer}: ${line}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "the include check is wrong:\n${failures}")
endif()
