# The Wine session in which the whole-program tests run against the Windows
# programs (the windows preset's build): a prefix of its own in this build folder,
# and a wineserver started before the first test and ended after the last (the
# wine_session fixture). The Win32 host's own tests run in the same session.
# Which programs it runs is named when the tests run: DATATOOLS_WINDOWS_BUILD, the
# Windows build's folder (the wine test preset sets it). Without Wine there is no
# session, and the wine test preset finds no tests.
find_program(WINE_PROGRAM wine)
find_program(WINESERVER_PROGRAM wineserver)
if(NOT WINE_PROGRAM OR NOT WINESERVER_PROGRAM)
  return()
endif()
set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_session ${CMAKE_CURRENT_BINARY_DIR}/wine-session)
configure_file(wine-session.in ${wine_session} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Every whole-program test needs the session when it runs under Wine; the other
# test presets leave the fixture out.
list(APPEND whole_tool_test_properties FIXTURES_REQUIRED wine_session)

add_test(NAME WineSessionStart COMMAND ${wine_session} --start)
add_test(NAME WineSessionStop COMMAND ${wine_session} --stop)
set_tests_properties(WineSessionStart PROPERTIES FIXTURES_SETUP wine_session LABELS wine)
set_tests_properties(WineSessionStop PROPERTIES FIXTURES_CLEANUP wine_session LABELS wine)
add_test(NAME Win32Host COMMAND ${wine_session} --host-tests)
set_tests_properties(Win32Host PROPERTIES FIXTURES_REQUIRED wine_session LABELS wine SKIP_RETURN_CODE 77)

# What the Windows programs import, read from them by the cross toolchain's objdump.
find_program(DATATOOLS_PE_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
if(DATATOOLS_PE_OBJDUMP)
  # Without a Windows build named there is nothing to read: skipped (77).
  add_test(NAME WindowsProgramsImportOnlyKernel32AndMsvcrt
    COMMAND sh -c "[ -n \"$DATATOOLS_WINDOWS_BUILD\" ] || exit 77; exec \"$0\" -DOBJDUMP=\"$1\" -P \"$2\""
      ${CMAKE_COMMAND} ${DATATOOLS_PE_OBJDUMP} ${CMAKE_CURRENT_SOURCE_DIR}/windows_imports.cmake)
  set_tests_properties(WindowsProgramsImportOnlyKernel32AndMsvcrt PROPERTIES LABELS wine SKIP_RETURN_CODE 77)
endif()
