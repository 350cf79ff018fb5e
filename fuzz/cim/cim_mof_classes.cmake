# MOF class declarations as the test object manager's class store reads them
# (the staged fixtures and the CIM schema's files).
stor_add_fuzzer(cim_mof_classes SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_mof_classes.cpp LIBS cmpi_sim_broker)
