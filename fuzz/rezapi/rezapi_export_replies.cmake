# Controller replies behind the text dumps, NVRAM and battery, tasks, the
# cached container information and the mirror, morph and snapshot changes.
stor_add_fuzzer(rezapi_export_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_export_replies.cpp LIBS kelvane_static)
