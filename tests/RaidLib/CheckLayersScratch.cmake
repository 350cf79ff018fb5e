# Runs the layer check on a scratch copy of the source tree with bad changes
# made to it, and expects exactly the problems those changes bring.
#   cmake -DROOT=<source tree> -DMAP=<layer map> -DCHECK=<CheckLayers.cmake>
#         -DSCRATCH=<scratch dir, emptied first> [-DSKIP=<build tree>] -P CheckLayersScratch.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${ROOT}/${top}" AND NOT top MATCHES "^(\\.|build)" AND NOT "${ROOT}/${top}" STREQUAL SKIP)
    file(COPY "${ROOT}/${top}" DESTINATION "${SCRATCH}" FILES_MATCHING
      PATTERN "*.h" PATTERN "*.hpp" PATTERN "*.c" PATTERN "*.cc" PATTERN "*.cpp")
  endif()
endforeach()
if(SKIP)
  file(RELATIVE_PATH skipped "${ROOT}" "${SKIP}")
  if(NOT skipped STREQUAL "" AND NOT skipped MATCHES "^\\.\\.")
    file(REMOVE_RECURSE "${SCRATCH}/${skipped}")
  endif()
endif()

set(expected)
function(add_include file header)
  file(APPEND "${SCRATCH}/${file}" "\n#include \"${header}\"\n")
endfunction()
macro(expect text)
  list(APPEND expected "${text}")
endmacro()

# A transport file includes an export header.
add_include(rezapi/transport/RezFibTransport.cpp rezapi/exports/adapter/RezOpenAdapter.h)
expect("rezapi/transport/RezFibTransport.cpp includes rezapi/exports/adapter/RezOpenAdapter.h: rezapi/transport may not include rezapi/exports")

# A foundation file includes a new model header; its listed exception covers
# only the one edge it names.
file(WRITE "${SCRATCH}/RaidModel/Interface/Tree/StoragePool.h" "#pragma once\n")
add_include(RaidLib/Util/StorLib.cpp RaidModel/Interface/Tree/StoragePool.h)
expect("RaidLib/Util/StorLib.cpp includes RaidModel/Interface/Tree/StoragePool.h: RaidLib/Util may not include RaidModel/Interface")

# A file of a subfolder is held to the layer of the folder it lies in.
add_include(rezapi/os/trace/RezThrow.cpp rezapi/exports/adapter/RezOpenAdapter.h)
expect("rezapi/os/trace/RezThrow.cpp includes rezapi/exports/adapter/RezOpenAdapter.h: rezapi/os may not include rezapi/exports")

# A subfolder with a line of its own sits above its parent: the object
# families may not include the library object's operations.
add_include(RaidModel/Interface/Tree/System.cpp RaidModel/Interface/Library/PlaybackEntryLog.h)
expect("RaidModel/Interface/Tree/System.cpp includes RaidModel/Interface/Library/PlaybackEntryLog.h: RaidModel/Interface may not include RaidModel/Interface/Library")

# A new folder below a layer belongs to it and may use the layers below, and
# a folder named in a line admits its subfolders.
file(WRITE "${SCRATCH}/rezapi/commands/scratch/CtScratchNewCommand.cpp" "#include \"rezapi/transport/RezFibTransport.h\"\n")
add_include(sim/drives/SimScsi.cpp rezapi/exports/adapter/RezOpenAdapter.h)

# Files the map does not place, and an include the check cannot follow.
file(WRITE "${SCRATCH}/tools/Dump.cpp" "")
expect("tools/Dump.cpp lies in no folder of the layer map")
add_include(sim/drives/SimScsi.cpp ScsiDevice.h)
expect("sim/drives/SimScsi.cpp includes \"ScsiDevice.h\", which is no file of the tree (include from the root or the file's own folder)")

# An upward edge that is gone leaves its exception stale.
file(STRINGS "${SCRATCH}/RaidModel/Serialization/XMLWriter.cpp" lines)
list(FILTER lines EXCLUDE REGEX "RaidModel/Interface/Tree/RaidObject.h")
list(JOIN lines "\n" text)
file(WRITE "${SCRATCH}/RaidModel/Serialization/XMLWriter.cpp" "${text}\n")
expect("exception \"RaidModel/Serialization/XMLWriter.cpp -> RaidModel/Interface/Tree/RaidObject.h\" is not needed any more: remove it from the map")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SCRATCH} -DMAP=${MAP} -P ${CHECK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(APPEND out "${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with bad edges:\n${out}")
endif()
set(missing)
foreach(text IN LISTS expected)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND missing "${text}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "the layer check did not report:\n  ${text}\nIt said:\n${out}")
endif()
# Each problem is one indented line; nothing beyond the expected ones.
string(REGEX MATCHALL "\n    [^ \n][^\n]*" reported "${out}")
list(LENGTH reported n_reported)
list(LENGTH expected n_expected)
if(NOT n_reported EQUAL n_expected)
  message(FATAL_ERROR "the layer check reported ${n_reported} problems, ${n_expected} expected:\n${out}")
endif()
message(STATUS "the layer check reports each bad edge of the scratch tree")
