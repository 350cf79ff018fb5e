# The controller API units (rezapi/) of a library compile in batches of eight;
# the library's other units stay one per file. The units listed here still
# define file-local names that another rezapi unit defines differently (or
# again), so they stay out of the batches until those names are their own.
set(STOR_REZAPI_UNBATCHED
  rezapi/CtCreateNewContainer.cpp
  rezapi/CtDeadPartitions.cpp
  rezapi/CtDeviceCommands.cpp
  rezapi/CtFailoverMarks.cpp
  rezapi/CtPhantomContainer.cpp
  rezapi/CtQelIoAdapterConfig.cpp
  rezapi/FauxScsi.cpp
  rezapi/MorphContainerRequest.cpp
  rezapi/PckContainerIs.cpp
  rezapi/PckValidate.cpp
  rezapi/RezAlarm.cpp
  rezapi/RezContainerCacheSettings.cpp
  rezapi/RezContainerDeletion.cpp
  rezapi/RezContainerHookRecords.cpp
  rezapi/RezContainerInfoClassic.cpp
  rezapi/RezCreateLogicalDrive.cpp
  rezapi/RezCreatePrimaryContainer.cpp
  rezapi/RezCreateRaid50.cpp
  rezapi/RezDeletePhantomContainer.cpp
  rezapi/RezDynamicPropertySetters.cpp
  rezapi/RezEventLog.cpp
  rezapi/RezEventParse.cpp
  rezapi/RezFailPartition.cpp
  rezapi/RezFailoverSpace.cpp
  rezapi/RezFailoverSpaceByUniqueCtrID.cpp
  rezapi/RezHistoryDump.cpp
  rezapi/RezInitStorageDevice.cpp
  rezapi/RezMirror.cpp
  rezapi/RezMorphContainer.cpp
  rezapi/RezOpenAdapter.cpp
  rezapi/RezPartitionInfo.cpp
  rezapi/RezPartitionTableDump.cpp
  rezapi/RezRaidFeatures.cpp
  rezapi/RezSasPhy.cpp
  rezapi/RezSasSmp.cpp
  rezapi/RezShowContainer.cpp
  rezapi/RezSmartDeviceInfo.cpp
  rezapi/RezSnapshotChange.cpp
  rezapi/RezStorageDeviceProbe.cpp
  rezapi/RezTaskRecords.cpp
  rezapi/RezVandrellPool.cpp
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
