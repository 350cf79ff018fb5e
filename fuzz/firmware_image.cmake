# The drive and enclosure firmware-image reader over files whose reported
# size and reads do not agree.
stor_add_fuzzer(firmware_image SOURCES ${CMAKE_CURRENT_LIST_DIR}/FirmwareImageFuzz.cpp LIBS kelvane_static)
