# Checks that the tests mirror the sources: every folder under tests/ is the
# twin of a source folder (tests/rezapi/os/sync tests rezapi/os/sync), or a
# helper folder, or lies below one.
#   cmake -DROOT=<source tree> -P CheckTestFolders.cmake
# Fails naming each folder that twins no source folder. With -DSCRATCH=<dir>
# it checks itself first: on a scratch tree with one stray test folder it must
# fail naming that folder, and only it.
cmake_minimum_required(VERSION 3.20)

# Folders that hold what tests use rather than tests of a source folder:
# shared helpers, data and golden texts, programs and libraries that a test
# starts or loads, programs of their own for threads or lifetimes, and the
# fixtures and checks of the run under a real object manager (realom).
set(helper_names support data golden probe child provider fakes concurrency lifetime realom)

function(stray_test_folders root out)
  file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE "${root}/tests" "${root}/tests/*")
  set(stray)
  foreach(dir IN LISTS dirs)
    if(NOT IS_DIRECTORY "${root}/tests/${dir}")
      continue()
    endif()
    set(helper FALSE)
    string(REPLACE "/" ";" parts "${dir}")
    foreach(part IN LISTS parts)
      if(part IN_LIST helper_names)
        set(helper TRUE)
      endif()
    endforeach()
    if(NOT helper AND NOT IS_DIRECTORY "${root}/${dir}")
      list(APPEND stray "tests/${dir}")
    endif()
  endforeach()
  set(${out} "${stray}" PARENT_SCOPE)
endfunction()

if(SCRATCH)
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}/rezapi/os/sync" "${SCRATCH}/tests/rezapi/os/sync"
    "${SCRATCH}/tests/rezapi/os/misc" "${SCRATCH}/tests/support" "${SCRATCH}/tests/rezapi/probe/inner")
  stray_test_folders("${SCRATCH}" found)
  if(NOT found STREQUAL "tests/rezapi/os/misc")
    message(FATAL_ERROR "the test-folder check found \"${found}\" in its scratch tree, expected tests/rezapi/os/misc")
  endif()
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
stray_test_folders("${ROOT}" stray)
if(stray)
  list(JOIN stray "\n  " text)
  message(FATAL_ERROR "test folders that twin no source folder (move their tests to the twin of the "
    "folder they test, or name a helper folder in CheckTestFolders.cmake):\n  ${text}")
endif()
message(STATUS "every test folder twins a source folder or is a helper folder")
