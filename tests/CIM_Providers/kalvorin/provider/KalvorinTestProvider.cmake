# The test build of the RAID provider library: the same objects with
# stand-ins for the pool and spare services, settings and extents, and a
# clock the caller can hold and step.
# The tests and the demo include this; the first to do so defines it.
if(NOT TARGET kalvorin_test_provider)
  add_library(kalvorin_test_provider SHARED ${CMAKE_CURRENT_LIST_DIR}/TestRoot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProviderTestClock.cpp ${CMAKE_CURRENT_LIST_DIR}/PoolServicePlugins.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveRoutineRun.cpp)
  link_kalvorin_library(kalvorin_test_provider)
endif()
# The same objects as a real object manager loads them (scripts/realom.sh):
# on the real clock, the paths rooted from
# CMPI_TEST_ROOT, and the factories also under the provider name
# "KalvorinSim", so that it runs beside the storage test provider. No test of
# the sanitizer builds loads it: the script builds it by name.
if(NOT TARGET kalvorin_realom_provider)
  add_library(kalvorin_realom_provider SHARED EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/TestRoot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KalvorinSimEntryPoints.cpp
    ${PROJECT_SOURCE_DIR}/tests/CIM_Providers/adapter/provider/RootFromEnvironment.cpp)
  link_kalvorin_library(kalvorin_realom_provider)
  set_target_properties(kalvorin_realom_provider PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/CIM_Providers/kalvorin/realom)
endif()
