# Precompiled headers, off by default. Much of a unit's front-end time goes to
# parsing the standard library (and, in test programs, GoogleTest), so with
# STOR_PCH each library and test program precompiles those headers once and
# every C++ unit of the target starts from them. With GCC and full debug
# information the precompiled header is 60 to 90 MB, and loading it in every
# unit cost about as much as the parsing it saved (more for the small library
# units), so the default build does without. Only system headers go in: a
# project header in the precompiled set would reach units that never asked for
# it, and measured it did not pay either.
#
# A unit that must not start from the precompiled headers (one that defines a
# macro the standard headers look at before including them, say) is marked
#   set_source_files_properties(<file> PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
# Without STOR_PCH every unit must include what it uses, as it must anyway.

option(STOR_PCH "Precompile the standard library and GoogleTest headers per target" OFF)

# A precompiled header costs about as much as a few units' parsing, so targets
# with fewer C++ units than this compile without one.
set(STOR_PCH_MIN_UNITS 3 CACHE STRING "Fewest C++ units for which a target gets precompiled headers")

set(STOR_PCH_STD_HEADERS
  <algorithm> <atomic> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <functional> <map> <memory> <mutex> <new> <set> <sstream> <string>
  <unordered_map> <unordered_set> <utility> <vector>)

# stor_precompile_headers(<target> [GTEST]): the standard headers, and with
# GTEST also GoogleTest's, precompiled for the target's C++ units.
function(stor_precompile_headers target)
  if(NOT STOR_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources units)
  if(units LESS STOR_PCH_MIN_UNITS)
    return()
  endif()
  set(headers ${STOR_PCH_STD_HEADERS})
  if("GTEST" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  # C++ units only; $<ANGLE-R> keeps the header's closing bracket from ending
  # the expression.
  list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
