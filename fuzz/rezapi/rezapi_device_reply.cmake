# Device replies as the controller API reads them: ATA pass-through replies,
# the self-test's sense data and results pages, raw SCSI replies with sense,
# probe and cached device information, SMART mode pages and cached records,
# the SAS phy mode page of a disk.
stor_add_fuzzer(rezapi_device_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_device_reply.cpp LIBS kelvane_static)
