# The UFI controller flash-image reader over arbitrary part files.
stor_add_fuzzer(ufi_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/UfiReaderFuzz.cpp LIBS kelvane_static)
