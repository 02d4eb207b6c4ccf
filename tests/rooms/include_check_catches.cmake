# The include check against small trees of two files each, one include apiece: it must fail on
# every spelling of an include that points up or sideways, and pass the includes the house allows,
# so that a hole in the way it reads an include shows here and not after a wrong one slipped in.
#   CHECK  include_directions.cmake;  ROOMS  the room table;  WORK  a scratch folder, made afresh
#
# Each row: the verdict, the includer, its include line, and the file that the include finds.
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
  "passes|src/plugin/reach.cpp|#include \"../windows/pe_version.h\"|src/windows/pe_version.h"
  "passes|src/compare/reach.cpp|#include \"persianfields.h\"|include/persianfields.h"
  "passes|src/compare/reach.cpp|#include \"walk_forms.h\"|src/compare/walk_forms.h"
  "passes|tools/host/reach.cpp|#include \"calendar/solar_hijri.h\"|src/calendar/solar_hijri.h"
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
  set(tree ${WORK}/${number})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${target} "#pragma once\n")
  file(WRITE ${tree}/${includer} "// row ${number}\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DROOMS=${ROOMS} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${verdict}: ${includer}: ${line}\n  => ${status}: ${out}${err}")
  if(verdict STREQUAL "fails" AND (status STREQUAL "0" OR NOT err MATCHES "${includer}:2: "))
    string(APPEND failures "  not caught: ${includer}: ${line}\n")
  elseif(verdict STREQUAL "passes" AND NOT status STREQUAL "0")
    string(APPEND failures "  refused: ${includer}: ${line}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "the include check is wrong:\n${failures}")
endif()
