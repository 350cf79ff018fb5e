# The storage-library foundations and object model compile twice: the RAID
# flavour (namespace qel, libKELVANE) and the tiering flavour (namespace zelt,
# libDRAVEL and brannet). Each flavour's objects are an OBJECT library from
# which the deliverable's shared library and a static library for the unit
# tests are both made, so nothing is compiled twice for one flavour.

set(STOR_CORE_DIRS
  RaidLib/Util
  RaidModel/Serialization
  RaidModel/Interface)

# stor_glob_sources(<out> <folder>... [EXCLUDE <folder>...]): the .cpp files
# inside each folder and the folders below it, less those under a folder
# named after EXCLUDE (a subfolder that another deliverable builds).
function(stor_glob_sources out)
  cmake_parse_arguments(G "" "" "EXCLUDE" ${ARGN})
  set(all)
  foreach(dir ${G_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(REMOVE_DUPLICATES all)
  foreach(dir ${G_EXCLUDE})
    set(kept)
    foreach(src ${all})
      string(FIND "${src}" "${PROJECT_SOURCE_DIR}/${dir}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(all ${kept})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# add_stor_objects(<target> QEL|ZELT <folders...> [EXCLUDE <folders...>]): one
# flavour's object files from the folders as stor_glob_sources collects them,
# with <target>_usage carrying what a user of those objects compiles with.
# A unit whose file name ends in ".qel.cpp" or ".zelt.cpp" is that flavour's
# own form of a core unit and is compiled into that flavour only.
function(add_stor_objects target flavour)
  stor_glob_sources(srcs ${ARGN})
  if(flavour STREQUAL "QEL")
    list(FILTER srcs EXCLUDE REGEX "\\.zelt\\.cpp$")
  else()
    list(FILTER srcs EXCLUDE REGEX "\\.qel\\.cpp$")
  endif()
  add_library(${target}_usage INTERFACE)
  target_compile_definitions(${target}_usage INTERFACE STOR_FLAVOUR_${flavour})
  target_include_directories(${target}_usage INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target}_usage INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
  add_library(${target} OBJECT ${srcs})
  target_link_libraries(${target} PUBLIC ${target}_usage)
  stor_precompile_headers(${target})
endfunction()

# Links a deliverable's shared library so that its own symbols bind inside it
# and only what the export list names is visible to the process.
function(stor_shared_link_options target version_script)
  target_link_options(${target} PRIVATE
    -Wl,-Bsymbolic
    ${STOR_NO_UNDEFINED}
    -Wl,--version-script=${version_script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
endfunction()

find_package(Threads REQUIRED)
