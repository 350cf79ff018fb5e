# The test build of the RAID provider library: the same objects with
# a forwarding plug-in on the job view, stand-ins for the pool and spare services,
# settings and extents, and a clock the caller can hold and step.
# The tests and the demo include this; the first to do so defines it.
if(NOT TARGET kalvorin_test_provider)
  add_library(kalvorin_test_provider SHARED ${CMAKE_CURRENT_LIST_DIR}/ForwardingPlugins.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProviderTestClock.cpp ${CMAKE_CURRENT_LIST_DIR}/PoolServicePlugins.cpp)
  link_kalvorin_library(kalvorin_test_provider)
endif()
