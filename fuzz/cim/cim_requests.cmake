# What a CIM object manager hands the RAID provider with a request: keys,
# properties and method arguments, converted by the CMPI adapter.
stor_add_fuzzer(cim_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_requests.cpp
  LIBS qel_cmpi_adapter qel_cim_framework cmpi_sim_broker)
