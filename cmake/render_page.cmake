# A manual page as plain text for the Windows programs: man renders PAGE in a
# UTF-8 locale, 80 columns wide, into TEXT. Written to a file, man leaves out the
# bold and underlining it shows on a terminal.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${MAN} -l ${PAGE}
  OUTPUT_FILE ${TEXT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${TEXT})
  message(FATAL_ERROR "man cannot render ${PAGE}")
endif()
