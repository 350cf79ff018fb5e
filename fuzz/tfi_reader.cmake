# The target flash-image reader over arbitrary file contents, one part and
# several.
stor_add_fuzzer(tfi_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/TfiReaderFuzz.cpp LIBS kelvane_static)
