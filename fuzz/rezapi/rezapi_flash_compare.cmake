# The flash image compared with (and written to) a controller whose
# FlashNewCode replies come from the input.
stor_add_fuzzer(rezapi_flash_compare SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_flash_compare.cpp LIBS kelvane_static)
