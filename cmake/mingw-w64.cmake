# Cross build of the Windows programs with mingw-w64 (Debian's mingw-w64 package):
# 64-bit, the compiler of the POSIX thread model, the runtime linked in so that
# the .exe files need nothing beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
