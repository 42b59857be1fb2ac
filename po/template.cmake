# The message template po/datatools.pot, made by xgettext from the tools'
# sources (their tests and test helpers left out), in a fixed order and with
# file names only, so that the same sources always give the same template.
# Every message is marked as gettext's Qt format, whose places %1 to %9 are
# those of fillPattern, so that msgfmt --check holds a translation to them.
#   cmake -DSOURCE_DIR=. -DOUTPUT=po/datatools.pot -P po/template.cmake
# With -DCHECK=ON it writes OUTPUT and fails when it differs from the committed
# template in anything but its creation date.
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
get_filename_component(OUTPUT ${OUTPUT} ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/datacore/*.cc ${SOURCE_DIR}/datacore/*.h
  ${SOURCE_DIR}/host/*.cc ${SOURCE_DIR}/host/*.h
  ${SOURCE_DIR}/run/*.cc ${SOURCE_DIR}/run/*.h
  ${SOURCE_DIR}/datainit/*.cc ${SOURCE_DIR}/datainit/*.h
  ${SOURCE_DIR}/datarestore/*.cc ${SOURCE_DIR}/datarestore/*.h)
list(FILTER sources EXCLUDE REGEX "_test\\.cc$|^testing/")
list(SORT sources)
find_program(XGETTEXT xgettext REQUIRED)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --qt --from-code=UTF-8 --add-comments=TRANSLATORS:
    --keyword=tr --keyword=N_ --keyword=trPlural:1,2 --keyword=counted:1,2 --keyword=trContext:1c,2
    --keyword=NC_:1c,2 --flag=counted:1:qt-format
    --flag=counted:2:qt-format
    --flag=tr:1:qt-format --flag=N_:1:qt-format --flag=trPlural:1:qt-format --flag=trPlural:2:qt-format
    --add-location=file --sort-by-file --package-name=datatools
    --msgid-bugs-address=datatools@datatools.invalid
    --copyright-holder=datatools\ team --output=${OUTPUT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
if(CHECK)
  file(READ ${SOURCE_DIR}/po/datatools.pot committed)
  file(READ ${OUTPUT} made)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"" "" committed "${committed}")
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"" "" made "${made}")
  if(NOT committed STREQUAL made)
    message(FATAL_ERROR "po/datatools.pot is not what the sources give: "
      "cmake --build --preset dev --target datatools-pot (then msgmerge into po/ja.po)")
  endif()
endif()
