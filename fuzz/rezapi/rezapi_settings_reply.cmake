# Controller replies to the settings, maintenance, tuning and battery requests.
stor_add_fuzzer(rezapi_settings_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_settings_reply.cpp LIBS kelvane_static)
