# A client's chunk InstanceID and the chunk lists the storage side answers,
# through the RAID provider's chunk lookups.
stor_add_fuzzer(cim_chunk_lookups SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_chunk_lookups.cpp
  LIBS qel_cim_framework kelvane_static)
