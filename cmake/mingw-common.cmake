# What both mingw-w64 toolchains share; each sets _triple first.
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model: the program starts no thread, and the posix model's
# winpthreads (about 50 KB) would come in with the C++ runtime all the same.
# GCC 12's win32 model has no std::thread or std::mutex; tests use Win32
# threads.
set(CMAKE_C_COMPILER   ${_triple}-gcc-win32)
set(CMAKE_CXX_COMPILER ${_triple}-g++-win32)
set(CMAKE_RC_COMPILER  ${_triple}-windres)

# Libraries and packages come from the target root only, never the host's
# (otherwise the host's GTest is found).
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
