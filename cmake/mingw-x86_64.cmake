# Cross-build for 64-bit Windows with Debian's mingw-w64 (win32 threads): the
# test build on machines that cannot execute 32-bit code. The product is i686.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
