# The Windows programs import nothing but what every Windows has: KERNEL32.dll
# and msvcrt.dll (the catalog of their translations and their conversions of
# text are their own or KERNEL32's). The programs are those of the Windows build
# that DATATOOLS_WINDOWS_BUILD names when the test runs (tests/wine.cmake skips
# the test without one).
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -P tests/windows_imports.cmake
set(build $ENV{DATATOOLS_WINDOWS_BUILD})
foreach(program IN ITEMS datainit/datainit.exe datarestore/datarestore.exe)
  execute_process(COMMAND ${OBJDUMP} -p ${build}/${program} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${build}/${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
  list(SORT names)
  if(NOT names STREQUAL "DLL Name: KERNEL32.dll;DLL Name: msvcrt.dll")
    message(FATAL_ERROR "${program} imports ${names}")
  endif()
endforeach()
