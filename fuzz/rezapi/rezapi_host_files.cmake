# The host's /proc, /sys, /dev and /etc texts as the controller API's OS
# layer reads them.
stor_add_fuzzer(rezapi_host_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_host_files.cpp LIBS kelvane_static)
