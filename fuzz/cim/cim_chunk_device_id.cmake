stor_add_fuzzer(cim_chunk_device_id SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_chunk_device_id.cpp
  LIBS qel_cim_framework kelvane_static)
