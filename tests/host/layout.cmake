# The host as the Linux packages lay it out, bin/pfhost beside lib/persian-fields/: it finds the
# plug-in there by itself, and still prefers one beside itself.
#   PROGRAM the host, PLUGIN the library, PLUGIN_DIR its folder below the prefix, VERSION the
#   project's version, which the library's version note carries; WORK a scratch folder, made afresh
file(REMOVE_RECURSE "${WORK}")
file(COPY "${PROGRAM}" DESTINATION "${WORK}/usr/bin")
file(COPY "${PLUGIN}" DESTINATION "${WORK}/usr/${PLUGIN_DIR}")
get_filename_component(program_name "${PROGRAM}" NAME)
get_filename_component(plugin_name "${PLUGIN}" NAME)

function(expect_version regex)
  execute_process(COMMAND "${WORK}/usr/bin/${program_name}" --version
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  message("=> ${status}\n${out}${err}")
  if(NOT status STREQUAL "0" OR NOT "${out}" MATCHES "${regex}")
    message(FATAL_ERROR "expected exit status 0 and output matching: ${regex}")
  endif()
endfunction()

expect_version("plug-in ${WORK}/usr/${PLUGIN_DIR}/${plugin_name}: file version ${VERSION}.0\n")
execute_process(COMMAND "${WORK}/usr/bin/${program_name}" fields RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "pfhost fields from the installed layout ended with ${status}")
endif()
file(COPY "${PLUGIN}" DESTINATION "${WORK}/usr/bin")
expect_version("plug-in ${WORK}/usr/bin/${plugin_name}: file version ${VERSION}.0\n")
