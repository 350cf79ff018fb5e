stor_add_fuzzer(qel_smart_attribute SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_smart_attribute.cpp LIBS kelvane_static)
