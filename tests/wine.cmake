# The whole-program tests against the Windows programs of DATATOOLS_WINDOWS_BUILD
# (the windows preset), each started through this build's Wine session
# (wine-session.in): a prefix of its own in the build folder, and a wineserver
# started before the first test and ended after the last (the wine_session
# fixture). The Win32 host's own tests run in the same session.
find_program(WINE_PROGRAM wine REQUIRED)
find_program(WINESERVER_PROGRAM wineserver REQUIRED)
set(datainit_under_test ${DATATOOLS_WINDOWS_BUILD}/datainit/datainit.exe)
set(datarestore_under_test ${DATATOOLS_WINDOWS_BUILD}/datarestore/datarestore.exe)
set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_session ${CMAKE_CURRENT_BINARY_DIR}/wine-session)
configure_file(wine-session.in ${wine_session} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(tool_runner ${wine_session})
set(whole_tool_test_properties PROPERTIES LABELS wine FIXTURES_REQUIRED wine_session)

add_test(NAME WineSessionStart COMMAND ${wine_session} --start)
add_test(NAME WineSessionStop COMMAND ${wine_session} --stop)
set_tests_properties(WineSessionStart PROPERTIES FIXTURES_SETUP wine_session LABELS wine)
set_tests_properties(WineSessionStop PROPERTIES FIXTURES_CLEANUP wine_session LABELS wine)
add_test(NAME Win32Host COMMAND ${wine_session} ${DATATOOLS_WINDOWS_BUILD}/datacore/host_win32_tests.exe)
set_tests_properties(Win32Host PROPERTIES FIXTURES_REQUIRED wine_session LABELS wine)
