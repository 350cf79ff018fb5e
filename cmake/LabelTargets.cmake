# Prints, one per line, the build outputs that the tests with a given label
# run: each test's program and any argument that names a file the build makes.
# Building just those (ninja pulls in what they link and depend on) is enough
# to run the labelled tests, so new tests with the label are picked up without
# a list to keep.
#
#   cmake -DBUILD_DIR=<configured build tree> -DLABEL=<label> -P cmake/LabelTargets.cmake
#
# The tests are read from the CTestTestfile.cmake files that configuring
# writes, the way ctest reads them (ctest itself leaves out the command of a
# test whose program is not built yet).

cmake_minimum_required(VERSION 3.20)

if(NOT BUILD_DIR OR NOT LABEL)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=<dir> -DLABEL=<label> -P LabelTargets.cmake")
endif()
get_filename_component(build_dir "${BUILD_DIR}" ABSOLUTE)
if(NOT EXISTS "${build_dir}/CTestTestfile.cmake")
  message(FATAL_ERROR "${build_dir} is not a configured build tree with tests")
endif()
find_program(ninja_program ninja REQUIRED)

# Every output the build knows, to tell files it makes from other arguments.
execute_process(
  COMMAND "${ninja_program}" -C "${build_dir}" -t targets all
  OUTPUT_VARIABLE ninja_targets
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ninja could not list the outputs of ${build_dir}")
endif()
string(REGEX REPLACE ": [^\n]*" "" ninja_targets "${ninja_targets}")
string(REPLACE "\n" ";" ninja_targets "${ninja_targets}")

# The commands a CTestTestfile.cmake uses, recording each test's command line
# and labels.
function(add_test name)
  set_property(GLOBAL APPEND PROPERTY label_targets_tests "${name}")
  set_property(GLOBAL PROPERTY "label_targets_command_${name}" "${ARGN}")
endfunction()
# set_tests_properties(<names...> PROPERTIES <name> <value>...): a value may
# itself be a list (LABELS "a;b", ENVIRONMENT), so the arguments are walked one
# by one through ARGV<n>, which keeps each whole.
function(set_tests_properties)
  set(names)
  set(i 0)
  while(i LESS ARGC AND NOT "${ARGV${i}}" STREQUAL "PROPERTIES")
    list(APPEND names "${ARGV${i}}")
    math(EXPR i "${i} + 1")
  endwhile()
  math(EXPR i "${i} + 1")
  while(i LESS ARGC)
    math(EXPR value_at "${i} + 1")
    if("${ARGV${i}}" STREQUAL "LABELS" AND value_at LESS ARGC)
      foreach(name ${names})
        set_property(GLOBAL PROPERTY "label_targets_labels_${name}" "${ARGV${value_at}}")
      endforeach()
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
endfunction()
function(subdirs)
  foreach(dir ${ARGN})
    if(IS_ABSOLUTE "${dir}")
      set(file "${dir}/CTestTestfile.cmake")
    else()
      set(file "${CMAKE_CURRENT_LIST_DIR}/${dir}/CTestTestfile.cmake")
    endif()
    if(EXISTS "${file}")
      include("${file}")
    endif()
  endforeach()
endfunction()

include("${build_dir}/CTestTestfile.cmake")

set(outputs)
get_property(tests GLOBAL PROPERTY label_targets_tests)
foreach(test ${tests})
  get_property(labels GLOBAL PROPERTY "label_targets_labels_${test}")
  if(NOT LABEL IN_LIST labels)
    continue()
  endif()
  get_property(command GLOBAL PROPERTY "label_targets_command_${test}")
  foreach(word ${command})
    string(FIND "${word}" "${build_dir}/" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    file(RELATIVE_PATH output "${build_dir}" "${word}")
    if(output IN_LIST ninja_targets)
      list(APPEND outputs "${output}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES outputs)
if(NOT outputs)
  message(FATAL_ERROR "no test labelled ${LABEL} runs a program of ${build_dir}")
endif()
# message() writes to stderr; the list is the script's standard output.
foreach(output ${outputs})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${output}")
endforeach()
