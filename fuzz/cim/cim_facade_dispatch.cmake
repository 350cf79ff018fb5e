# Requests routed by the provider framework's facade to the plug-ins of the
# registration table. Its unit sets the table's factories, so it replays
# from a program of its own.
stor_add_fuzzer(cim_facade_dispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_facade_dispatch.cpp
  LIBS qel_cim_framework kelvane_static OWN_PROGRAM)
