# The statistics block walk and the controller replies of the statistics,
# SMART history and log exports.
stor_add_fuzzer(rezapi_stats_logs SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_stats_logs.cpp LIBS kelvane_static)
