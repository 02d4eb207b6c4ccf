# The rooms of the library and what each one uses: the one place that says which room may use
# which. The build reads it (every room's target, pf_<room>, links the targets of the rooms it uses,
# through pf_room_uses), and so does the include check (tests/rooms/include_directions.cmake: a
# file may include from its own room and from every room that its room reaches here). Rooms point
# down only, so what a room reaches lies below it.
#
# Besides the library's rooms under src/, two more: `interface`, the exported C headers
# (include/persianfields.h of the plug-in, include/persianfields_desktop.h of the desktop
# library), and `host`, the console host and its kit (tools/host/), which reaches the plug-in only
# through the exports: it checks typed dates with the calendar, reads the plug-in's version and
# the device-name rule with windows/, and converts text and names with the codec of bytes/.
#
# Both read it with include(), the build at configure time and the check in script mode
# (cmake -P): nothing here may need a project.

set(PF_ROOMS bytes calendar windows taken platform twin fields compare plugin photos desktop)

set(PF_ROOM_USES_bytes)
set(PF_ROOM_USES_calendar)
set(PF_ROOM_USES_windows   bytes)
set(PF_ROOM_USES_taken     bytes calendar)
set(PF_ROOM_USES_platform  windows calendar bytes)
set(PF_ROOM_USES_twin      platform)
set(PF_ROOM_USES_fields    twin platform calendar interface)
set(PF_ROOM_USES_compare   platform interface)
set(PF_ROOM_USES_plugin    fields compare)
set(PF_ROOM_USES_photos    fields taken twin platform calendar interface)
set(PF_ROOM_USES_desktop   fields twin taken platform calendar bytes interface)
set(PF_ROOM_USES_host      calendar windows bytes interface)

# pf_room_uses(TARGET ROOM): gives TARGET what ROOM uses, publicly: the targets of the rooms and
# the folder of the exported header.
function(pf_room_uses target room)
  foreach(used IN LISTS PF_ROOM_USES_${room})
    if(used STREQUAL "interface")
      target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include)
    else()
      target_link_libraries(${target} PUBLIC pf_${used})
    endif()
  endforeach()
endfunction()
