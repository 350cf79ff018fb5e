# A library's units compile in batches of up to STOR_UNITY_BATCH_SIZE units
# of one folder (cmake/UnityBuild.cmake), so a batch parses the folder's
# common headers once for all its units. Units of one folder therefore share
# translation units: two units of a folder must not define file-local names
# alike (give them names of their own). Only the folders named with
# stor_batched_folder and the folders below them join, each folder batched on
# its own; a unit listed after its folder still defines such a name and
# compiles on its own until it has names of its own. Batches are cut from the
# folder's sorted file list, so both flavours of the shared core batch a
# folder the same way.

macro(stor_batched_folder folder)
  list(APPEND STOR_BATCHED_FOLDERS ${folder})
  list(APPEND STOR_UNBATCHED_UNITS ${ARGN})
endmacro()

stor_batched_folder(rezapi)
stor_batched_folder(RaidModel/Implementation/Harnoke)

stor_batched_folder(RaidModel/Implementation/Qel)
stor_batched_folder(RaidModel/Interface)
stor_batched_folder(RaidLib/Util)
stor_batched_folder(RaidModel/Serialization)
stor_batched_folder(RaidLib/JavaInterface)
# libKELVANE's start-up object runs the library's initialisation when the
# library is loaded: compiled on its own, its object keeps its place after the
# foundations' objects on the link line, so their static objects are set up
# before it and torn down after it.
stor_batched_folder(RaidLib
  RaidLib/KelvaneStartup.cpp)

# stor_batch_folders(<target>): the target's units of the batched folders
# compile in batches, one series of batches per folder; its other units
# compile one per file.
function(stor_batch_folders target)
  if(NOT STOR_UNITY_LIBS)
    return()
  endif()
  get_target_property(target_sources ${target} SOURCES)
  set(units)
  foreach(folder ${STOR_BATCHED_FOLDERS})
    file(GLOB_RECURSE folder_units RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND units ${folder_units})
  endforeach()
  list(REMOVE_DUPLICATES units)
  list(SORT units)
  foreach(unit ${units})
    if(unit IN_LIST STOR_UNBATCHED_UNITS)
      continue()
    endif()
    get_filename_component(folder ${unit} DIRECTORY)
    string(REPLACE "/" "_" group_stem ${folder})
    if(NOT DEFINED position_${group_stem})
      set(position_${group_stem} 0)
    endif()
    math(EXPR batch "${position_${group_stem}} / ${STOR_UNITY_BATCH_SIZE}")
    math(EXPR position_${group_stem} "${position_${group_stem}} + 1")
    set(path ${PROJECT_SOURCE_DIR}/${unit})
    if(path IN_LIST target_sources)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP ${group_stem}_${batch})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
