# komorebi_gtest(<target> [PREFIX <prefix>] [FILTER <filter>] [PROPERTIES <name> <value>...])
#
# Lists each test of a GoogleTest program as a CTest test. The list is read
# when CTest runs (a cross build's programs run under Wine, through the
# emulator). Where a cross build's programs cannot run here
# (KOMOREBI_RUN_WINDOWS_TESTS off), listing them would mean running them, so
# the program is built only.
include(GoogleTest)

function(komorebi_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "PREFIX;FILTER" "PROPERTIES")
  if(CMAKE_CROSSCOMPILING AND NOT KOMOREBI_RUN_WINDOWS_TESTS)
    return()
  endif()
  set(_args)
  if(DEFINED _arg_PREFIX)
    list(APPEND _args TEST_PREFIX ${_arg_PREFIX})
  endif()
  if(DEFINED _arg_FILTER)
    list(APPEND _args TEST_FILTER ${_arg_FILTER})
  endif()
  if(DEFINED _arg_PROPERTIES)
    list(APPEND _args PROPERTIES ${_arg_PROPERTIES})
  endif()
  gtest_discover_tests(${target} ${_args} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()
