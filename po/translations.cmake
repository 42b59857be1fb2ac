# Whether po/ja.po translates every message of the sources' template: merged
# with it (without guessing), msgfmt --check must find the formats of each
# translation equal to its English and count no fuzzy and no untranslated entry.
#   cmake -DSOURCE_DIR=. -DWORK_DIR=build/po -P po/translations.cmake
find_program(MSGMERGE msgmerge REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching --output-file=${WORK_DIR}/ja.merged.po
    ${SOURCE_DIR}/po/ja.po ${SOURCE_DIR}/po/datatools.pot
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msgmerge failed")
endif()
execute_process(
  COMMAND ${MSGFMT} --check --statistics --output-file=${WORK_DIR}/ja.merged.mo ${WORK_DIR}/ja.merged.po
  RESULT_VARIABLE status ERROR_VARIABLE statistics)
message(STATUS "${statistics}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msgfmt --check finds faults in po/ja.po")
endif()
if(NOT statistics MATCHES "^[0-9]+ translated messages?\\.\n$")
  message(FATAL_ERROR "po/ja.po leaves messages fuzzy or untranslated: ${statistics}")
endif()
