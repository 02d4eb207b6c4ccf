# The bash completion offers after `set` only the fields this system can set: on Linux no creation
# field, since no program can set a birth time there; and pfhost's stamp columns after `show -f`.
#   PROGRAM the host; COMPLETION the completion script; WORK as in run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

# complete(VAR WORDS...): what the completion offers for the last of WORDS, one a line.
function(complete var)
  string(REPLACE ";" " " words "${ARGN}")
  execute_process(COMMAND bash -c "source \"$0\"; COMP_WORDS=(\"$1\" ${words}); \
COMP_CWORD=$((\${#COMP_WORDS[@]} - 1)); _pfhost; ((\${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"\${COMPREPLY[@]}\"" "${COMPLETION}" "${PROGRAM}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  message("pfhost ${words}<Tab>\n=> ${status}\n${out}${err}")
  if(NOT status STREQUAL "0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "the completion failed")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

complete(offered set "''")
if(NOT offered STREQUAL "writedate\nwritetime\naccessdate\naccesstime\n")
  message(FATAL_ERROR "set: expected the write and access fields alone")
endif()
complete(offered set "c")
if(NOT offered STREQUAL "")
  message(FATAL_ERROR "set: a creation field offered")
endif()
complete(offered show -f "writ")
if(NOT offered STREQUAL "writedate\nwritetime\nwriteiso\nwriteunix\nwriteoffset\n")
  message(FATAL_ERROR "show -f: expected the write fields and stamp columns")
endif()
complete(offered show "--j")
if(NOT offered STREQUAL "--json\n")
  message(FATAL_ERROR "show: --json not offered")
endif()
