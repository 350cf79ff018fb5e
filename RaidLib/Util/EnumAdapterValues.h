#pragma once
// 32-bit codes and records that the controller-level operations take. The
// controller node only declares those operations; their values and record
// layouts belong to the controller family that implements them.

#include "RaidLib/Util/StorFlavour.h"

// The performance-mode parameter record is the controller API's own (one
// type for the API and its callers).
struct PERF_MODE_PARAMS;

STOR_NAMESPACE_BEGIN

enum EnumControllerStatus : int {};
enum EnumBiosMode : int {};
enum EnumLogTypeRequest : int {};
enum EnumDeviceLogErrorCounter : int {};
enum EnumCpldCommand : int {};
enum EnumUARTControlSubCommand : int {};
enum EnumSetBiosParamsCommand : int {};
enum EnumAdapterDiagType : int {};
enum EnumPerformanceMode : int {};
enum EnumFunctionalMode : int {};
enum EnumGlobalPhysicalDevicesWriteCachePolicy : int {};
enum EnumFairnessMode : int {};
enum EnumHistoryBufferLogSevLevel : int {};
enum EnumGlobalMaxSASPhyLinkRate : int {};
enum EnumErrorTunableProfile : int {};
enum EnumDeleteAllLDForceOption : int {};
enum EnumHardwareType : int {};
enum EnumHardwareDiagSubTask : int {};

static_assert(sizeof(EnumControllerStatus) == 4 && sizeof(EnumPerformanceMode) == 4 &&
                  sizeof(EnumFunctionalMode) == 4 && sizeof(EnumHardwareDiagSubTask) == 4,
              "controller operation codes are 32 bits wide");

// Records passed by reference or pointer only; the controller family defines them.
struct GenericRecord;
struct FairnessParamDetails;
struct ERROR_TUNABLE_PARAM_STRUCT;
struct HARDWARE_DIAG_STATUS_STRUCT;
struct _DFE_RESP_STRUCT;
struct _SERDES_REQ_RESP_STRUCT;
struct _PBSI_REQ_RESP_STRUCT;

STOR_NAMESPACE_END
