# Adapter names and received AIFs.
stor_add_fuzzer(rezapi_adapter_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_adapter_input.cpp LIBS kelvane_static)
