# Defines the tiering core's embedding globals (fuzz/TieringFuzzGlobals.h) and
# answers the driver's jov_ioctl itself, so it replays from a program of its
# own.
stor_add_fuzzer(tiering_adapter_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_adapter_replies.cpp
  LIBS harnoke_static OWN_PROGRAM)
