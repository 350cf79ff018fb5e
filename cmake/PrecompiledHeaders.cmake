# Precompiled headers. Much of a unit's front-end time goes to parsing the
# standard library and, in test programs, GoogleTest.
#
# Test programs (STOR_TEST_PCH, on by default with GCC): the standard headers
# and GoogleTest's are precompiled once, by the target stor_test_pch, and every
# C++ unit of every test program starts from that one header. A test unit is
# about twice as costly as a library unit and two thirds of it was parsing
# GoogleTest; starting from the shared header took a third off each test unit's
# compile time (line tables only, sanitizers on). The shared header carries no
# project definitions: GCC accepts a precompiled header in a unit that defines
# more macros than the header was built with, but not fewer, so test programs
# with their own definitions (flavour, namespaces, paths) all use it. Clang
# refuses any difference in definitions, so with Clang the tests do without.
#
# Libraries (STOR_PCH, off by default): each library precompiles the standard
# headers for its own units. Library units are small, and loading the 50 MB
# header cost more than the parsing it saved (measured with line tables only:
# 14 units of the RAID library 17.3 s without, 20.4 s with), so the default
# build does without. Only system headers go in either set: a project header in
# a precompiled set would reach units that never asked for it.
#
# A unit that must not start from the precompiled headers (one that defines a
# macro the standard headers look at before including them, say) is marked
#   set_source_files_properties(<file> PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
# Every unit must still include what it uses.

option(STOR_PCH "Precompile the standard library headers per library" OFF)
option(STOR_TEST_PCH "Precompile the standard library and GoogleTest headers once for all test programs" ON)

# A precompiled header costs about as much as a few units' parsing, so
# libraries with fewer C++ units than this compile without one.
set(STOR_PCH_MIN_UNITS 3 CACHE STRING "Fewest C++ units for which a library gets precompiled headers")

set(STOR_PCH_STD_HEADERS
  <algorithm> <atomic> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <functional> <map> <memory> <mutex> <new> <set> <sstream> <string>
  <unordered_map> <unordered_set> <utility> <vector>)
set(STOR_TEST_PCH_HEADERS ${STOR_PCH_STD_HEADERS} <fstream> <thread> <gtest/gtest.h>)

# The headers as C++-only entries for target_precompile_headers; $<ANGLE-R>
# keeps a header's closing bracket from ending the expression.
function(stor_pch_entries out)
  set(headers ${ARGN})
  list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# stor_add_test_pch(): the target whose precompiled header the test programs
# share. It is a program of its own so that the header is compiled with the
# flags of a test program (position-independent executable code, the
# sanitizers) and with GoogleTest's usage requirements, and nothing else.
function(stor_add_test_pch)
  if(NOT STOR_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(main ${CMAKE_CURRENT_BINARY_DIR}/stor_test_pch.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  add_executable(stor_test_pch ${main})
  target_link_libraries(stor_test_pch PRIVATE GTest::gtest)
  target_include_directories(stor_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  stor_pch_entries(headers ${STOR_TEST_PCH_HEADERS})
  target_precompile_headers(stor_test_pch PRIVATE ${headers})
endfunction()

# stor_precompile_headers(<target> [GTEST]): with GTEST (a test program) the
# target's C++ units start from the shared test header, otherwise (a library)
# from the standard headers precompiled for the target.
function(stor_precompile_headers target)
  if("GTEST" IN_LIST ARGN)
    if(TARGET stor_test_pch)
      target_precompile_headers(${target} REUSE_FROM stor_test_pch)
    endif()
    return()
  endif()
  if(NOT STOR_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources units)
  if(units LESS STOR_PCH_MIN_UNITS)
    return()
  endif()
  stor_pch_entries(headers ${STOR_PCH_STD_HEADERS})
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
