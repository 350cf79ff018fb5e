# The configuration XML reader: pull parser events, numeric conversions and
# attribute lists over arbitrary bytes.
stor_add_fuzzer(xml_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlReaderFuzz.cpp LIBS kelvane_static)
