# Controller replies to the enclosure-management, SMP and SAS PHY requests.
stor_add_fuzzer(rezapi_enclosure_smp_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_enclosure_smp_reply.cpp
  LIBS kelvane_static)
