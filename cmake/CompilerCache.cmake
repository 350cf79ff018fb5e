# Compiles through ccache when it is installed. Unless CCACHE_DIR names a cache
# at configure time, the cache lives beside the build tree (build/.ccache for
# build/test and build/tsan), so a second build on the same machine, or one
# that keeps the build folder between runs, finds its objects there.
#
# Precompiled headers (STOR_PCH, STOR_TEST_PCH) need ccache's pch sloppiness: ccache cannot
# see the macros or time macros a unit reaches through a precompiled header,
# and the header is always younger than the units compiled against it.

find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
  return()
endif()

if(DEFINED ENV{CCACHE_DIR})
  set(stor_ccache_default_dir "$ENV{CCACHE_DIR}")
else()
  get_filename_component(stor_build_parent "${CMAKE_BINARY_DIR}" DIRECTORY)
  set(stor_ccache_default_dir "${stor_build_parent}/.ccache")
endif()
set(STOR_CCACHE_DIR "${stor_ccache_default_dir}" CACHE PATH "ccache's cache folder for this build tree")

set(stor_launcher ${CMAKE_COMMAND} -E env "CCACHE_DIR=${STOR_CCACHE_DIR}")
if(STOR_PCH OR STOR_TEST_PCH)
  list(APPEND stor_launcher "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
endif()
list(APPEND stor_launcher ${CCACHE_PROGRAM})
set(CMAKE_C_COMPILER_LAUNCHER ${stor_launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${stor_launcher})
