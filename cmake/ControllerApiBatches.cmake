# The controller API units (rezapi/) of a library compile in batches of eight;
# the library's other units stay one per file. The units listed here still
# define file-local names that another rezapi unit defines differently (or
# again), so they stay out of the batches until those names are their own.
set(STOR_REZAPI_UNBATCHED
  rezapi/CtCreateNewContainer.cpp
  rezapi/CtPhantomContainer.cpp
  rezapi/FauxScsi.cpp
  rezapi/PckValidate.cpp
  rezapi/RezAlarm.cpp
  rezapi/RezContainerInfoClassic.cpp
  rezapi/RezCreateLogicalDrive.cpp
  rezapi/RezCreatePrimaryContainer.cpp
  rezapi/RezCreateRaid50.cpp
  rezapi/RezDynamicPropertySetters.cpp
  rezapi/RezEventParse.cpp
  rezapi/RezFailPartition.cpp
  rezapi/RezMirror.cpp
  rezapi/RezRaidFeatures.cpp
  rezapi/RezSasPhy.cpp
  rezapi/RezSasSmp.cpp
  rezapi/RezSmartDeviceInfo.cpp
  rezapi/RezTaskRecords.cpp
  rezapi/ScsiSendFib.cpp
  rezapi/VerifySourceContainers.cpp)

function(stor_batch_controller_api target)
  stor_unity_batches(${target})
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(NOT rel MATCHES "^rezapi/" OR rel IN_LIST STOR_REZAPI_UNBATCHED)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
