# The release: `cmake --build <build> --target package` makes
# Komorebi-<version>-win32.zip (win64 for the x86_64 test build) and a
# SHA256SUMS file beside it. The zip holds one folder with the program, a
# readme for users and the license.
#
# The readme and the license are UTF-8 with a byte-order mark and CRLF line
# ends: Notepad on every Windows from 7 on then reads them right, whatever
# the system's code page; without the mark, the Notepad of Windows 7 and 8.1
# takes them for the ANSI code page, and before Windows 10 1809 it runs
# LF-only lines together. Shift_JIS would read right only on a Japanese
# system.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_arch win64)
else()
  set(_arch win32)
endif()

string(ASCII 239 187 191 _bom)
function(_komorebi_windows_text input output)
  file(READ ${input} _text)
  file(CONFIGURE OUTPUT ${output} CONTENT "${_bom}${_text}" @ONLY NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
_komorebi_windows_text(${CMAKE_SOURCE_DIR}/res/release/README.txt.in ${CMAKE_BINARY_DIR}/release/README.txt)
_komorebi_windows_text(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/release/LICENSE.txt)

install(TARGETS Komorebi RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/release/README.txt ${CMAKE_BINARY_DIR}/release/LICENSE.txt
        DESTINATION .)

# Zip entry times come from the commit, so two builds of it give the same
# bytes (see package-sums.cmake, which reads the commit when packing).
find_package(Git QUIET)
set(CPACK_KOMOREBI_GIT "${GIT_EXECUTABLE}")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Komorebi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "こもれび developers")
set(KOMOREBI_PACKAGE_NAME Komorebi-${PROJECT_VERSION}-${_arch})
set(CPACK_PACKAGE_FILE_NAME ${KOMOREBI_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package-sums.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_KOMOREBI_PYTHON ${Python3_EXECUTABLE})
set(CPACK_KOMOREBI_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
