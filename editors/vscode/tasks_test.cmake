# The task of editors/vscode/tasks.json runs the check with the console in UTF-8
# (which VS Code reads) and its columns in characters (which VS Code counts) and carries the shipped problem matcher as it stands in
# editors/vscode/problem-matcher.json, and the settings of settings.json are JSON.
#   cmake -DEDITORS=editors -P editors/vscode/tasks_test.cmake
file(READ ${EDITORS}/vscode/tasks.json tasks)
file(READ ${EDITORS}/vscode/problem-matcher.json matcher)
file(READ ${EDITORS}/vscode/settings.json settings)
string(JSON command GET "${tasks}" tasks 0 command)
string(JSON console GET "${tasks}" tasks 0 options env DATATOOLS_CONSOLE)
string(JSON taskMatcher GET "${tasks}" tasks 0 problemMatcher)
string(JSON same EQUAL "${taskMatcher}" "${matcher}")
if(NOT command STREQUAL "datainit --check --column-unit=char" OR NOT console STREQUAL "utf-8")
  message(FATAL_ERROR "the task runs '${command}' with DATATOOLS_CONSOLE=${console}")
endif()
if(NOT same)
  message(FATAL_ERROR "the task's problem matcher is not that of problem-matcher.json")
endif()
foreach(key IN ITEMS files.encoding files.eol files.insertFinalNewline files.trimTrailingWhitespace
    files.trimFinalNewlines files.autoGuessEncoding)
  string(JSON value GET "${settings}" ${key})
  list(APPEND seen "${key}=${value}")
endforeach()
set(expected "files.encoding=shiftjis;files.eol=\r\n;files.insertFinalNewline=OFF;files.trimTrailingWhitespace=OFF;files.trimFinalNewlines=OFF;files.autoGuessEncoding=OFF")
if(NOT seen STREQUAL expected)
  message(FATAL_ERROR "settings.json says ${seen}")
endif()
