# The history dictionary's formatter and the history records' renderers.
stor_add_fuzzer(qel_history_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_history_format.cpp LIBS kelvane_static)
