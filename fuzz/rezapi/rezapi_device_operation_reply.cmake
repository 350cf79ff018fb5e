# Replies to the operations on one physical device: nexus states, the ATA
# erase sequence and password requests, device tasks.
stor_add_fuzzer(rezapi_device_operation_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_device_operation_reply.cpp
  LIBS kelvane_static)
