// Name tables of the FIB trace: one sorted table per code set.
#include "rezapi/transport/RezApiXlate.h"

#include <stddef.h>

#include "rezapi/vocabulary/CtCommandStrings.h"

STOR_NAMESPACE_BEGIN

namespace {

// One row of a name table. Rows must stay in ascending code order without duplicates, because
// lookup halves the table by comparing codes; a row out of place can make itself or its neighbours
// impossible to find. The names are string literals, so the pointers handed out stay valid for the
// whole run and are not freed.
struct CodeName {
  int code;
  const char* name;
};

// Names the command word of a FIB for the first half of the trace line. The numbering has gaps:
// 105 is followed by 107, so 106 gives "Unknown", as does any value between 129 and 300.
const CodeName kFibNames[] = {
    {1, "TestCommandResponse"},
    {2, "TestAdapterCommand"},
    {100, "LastTestCommand"},
    {101, "ReinitHostNormCommandQueue"},
    {102, "ReinitHostHighCommandQueue"},
    {103, "ReinitHostHighRespQueue"},
    {104, "ReinitHostNormRespQueue"},
    {105, "ReinitAdapNormCommandQueue"},
    {107, "ReinitAdapHighCommandQueue"},
    {108, "ReinitAdapHighRespQueue"},
    {109, "ReinitAdapNormRespQueue"},
    {110, "InterfaceShutdown"},
    {120, "DmaCommandFib"},
    {121, "StartProfile"},
    {122, "TermProfile"},
    {123, "SpeedTest"},
    {124, "TakeABreakPt"},
    {125, "RequestPerfData"},
    {126, "SetInterruptDefTimer"},
    {127, "SetInterruptDefCount"},
    {128, "GetInterruptDefStatus"},
    {129, "LastCommCommand"},
    {300, "NuFileSystem"},
    {301, "UFS"},
    {302, "HostFileSystem"},
    {303, "LastFileSystemCommand"},
    {500, "ContainerCommand"},
    {501, "ContainerCommand64"},
    {502, "RawIo"},
    {550, "ClusterCommand"},
    {600, "ScsiPortCommand"},
    {601, "ScsiPortCommandU64"},
    {602, "SataPortCommandU64"},
    {603, "SasSmpPassThrough"},
    {612, "SasRequestPhyInfo"},
    {700, "AifRequest"},
    {701, "CheckRevision"},
    {702, "RezHostShutdown"},
    {703, "RequestAdapterInfo"},
    {704, "IsAdapterPaused"},
    {705, "SendHostTime"},
    {706, "RequestSupplementAdapterInfo"},
    {707, "RequestSupplementAdapterInfoExt"},
    {708, "RequestConnectorMap"},
    {709, "LastMiscCommand"},
    {800, "OnLineDiagnostic"},
    {801, "FduAdapterTest"},
    {802, "RequestCompatibilityId"},
    {803, "AdapterEnvironmentInfo"},
    {900, "NvsramEventLog"},
    {901, "ResetNvsramEventLogPointers"},
    {902, "EnableEventLog"},
    {903, "DisableEventLog"},
    {906, "GetMfgPcbaSN"},
    {907, "GenFIBExecuteWithLargeTransfer"},
    {908, "AtaPassThruFIB"},
};


// Result statuses of container commands, also used for word 0 of an AIF reply. The codes jump from
// 71 to 10001, so indexing an array by code would need more than ten thousand slots for a few
// dozen names; this is why the tables are searched instead.
const CodeName kCtResultNames[] = {
    {0, "ST_OK"},
    {1, "ST_PERM"},
    {2, "ST_NOENT"},
    {5, "ST_IO"},
    {6, "ST_NXIO"},
    {7, "ST_E2BIG"},
    {8, "ST_MEDERR"},
    {13, "ST_ACCES"},
    {17, "ST_EXIST"},
    {18, "ST_XDEV"},
    {19, "ST_NODEV"},
    {20, "ST_NOTDIR"},
    {21, "ST_ISDIR"},
    {22, "ST_INVAL"},
    {27, "ST_FBIG"},
    {28, "ST_NOSPC"},
    {30, "ST_ROFS"},
    {31, "ST_MLINK"},
    {35, "ST_WOULDBLOCK"},
    {63, "ST_NAMETOOLONG"},
    {66, "ST_NOTEMPTY"},
    {69, "ST_DQUOT"},
    {70, "ST_STALE"},
    {71, "ST_REMOTE"},
    {10001, "ST_BADHANDLE"},
    {10002, "ST_NOT_SYNC"},
    {10003, "ST_BAD_COOKIE"},
    {10004, "ST_NOTSUPP"},
    {10005, "ST_TOOSMALL"},
    {10006, "ST_SERVERFAULT"},
    {10007, "ST_BADTYPE"},
    {10008, "ST_JUKEBOX"},
    {10009, "ST_NOTMOUNTED"},
    {10010, "ST_MAINTMODE"},
    {10011, "ST_STALEACL"},
};

// Used by the trace when a container command's first data word is 3. Code 24 gives "ExecuteSrb";
// 14 is a gap between 13 and 15 and gives "Unknown".
const CodeName kIoctlNames[] = {
    {0, "Reserved_IOCTL"},
    {1, "GetDeviceHandle"},
    {2, "BusTargetLun_to_DeviceHandle"},
    {3, "DeviceHandle_to_BusTargetLun"},
    {4, "RescanBus"},
    {5, "GetDeviceProbeInfo"},
    {6, "GetDeviceCapacity"},
    {7, "GetContainerProbeInfo"},
    {8, "GetRequestedMemorySize"},
    {9, "GetBusInfo"},
    {10, "GetVendorSpecific"},
    {11, "EnhancedGetDeviceProbeInfo"},
    {12, "EnhancedGetBusInfo"},
    {13, "SetupExtendedCounters"},
    {15, "GetPerformanceCounters"},
    {16, "ResetPerformanceCounters"},
    {17, "ReadModePage"},
    {18, "WriteModePage"},
    {19, "ReadDriveParameter"},
    {20, "WriteDriveParameter"},
    {21, "ResetAdapter"},
    {22, "ResetBus"},
    {23, "ResetBusDevice"},
    {24, "ExecuteSrb"},
    {25, "ResetHardware"},
    {48, "Create_IO_Task"},
    {49, "Delete_IO_Task"},
    {50, "Get_IO_Task_Info"},
    {51, "Check_Task_Progress"},
    {64, "InjectError"},
    {65, "GetDeviceDefectCounts"},
    {66, "GetDeviceDefectInfo"},
    {67, "GetDeviceStatus"},
    {68, "ClearDeviceStatus"},
    {69, "DiskSpinControl"},
    {70, "DiskSmartControl"},
    {71, "WriteSame"},
    {72, "ReadWriteLong"},
    {73, "FormatUnit"},
    {80, "TargetDeviceControl"},
    {81, "TargetChannelControl"},
    {82, "FlashNewCode"},
    {83, "DiskCheck"},
    {84, "RequestSense"},
    {85, "DiskPERControl"},
    {86, "Read10"},
    {87, "Write10"},
    {88, "GetDeviceFingerPrint"},
    {89, "GetSmartErrorInfo"},
    {96, "NexusControl"},
    {112, "CsmiGetPhyInfo"},
    {113, "CsmiSataSignature"},
    {128, "IdentifyDisk"},
};

// Looked up with the upper 16 bits of the command word of a class 12 container command; the lower
// 16 bits go to the next table. The two names are then joined with a slash.
const CodeName kEmCmdNames[] = {
    {0, "EM_NULL"},
    {1, "EM_GET_EMP_COUNT"},
    {2, "EM_ENCLOSURE_OP"},
    {3, "EM_SLOT_OP"},
    {4, "EM_FAN_OP"},
    {5, "EM_POWER_OP"},
    {6, "EM_TEMPERATURE_OP"},
    {7, "EM_GET_EMP_INFO"},
    {8, "EM_SET_EMPUPD_MODE"},
    {9, "EM_GET_SLOT_INFO"},
    {100, "EM_SCSI"},
    {101, "EM_CMD_END"},
};

// Looked up with the lower 16 bits only, so a row with a code above 65535 could never match. The
// codes form blocks by target: enclosure from 256, slot from 1024, fan from 1536, power from 2048,
// temperature from 4096 and SCSI from 8192. A new row belongs at its numeric place, which is not
// always the end of its block.
const CodeName kEmSubNames[] = {
    {0, "EM_SUB_NULL"},
    {256, "EM_SUB_ENCL_ALARM_ON"},
    {257, "EM_SUB_ENCL_ALARM_OFF"},
    {258, "EM_SUB_ENCL_FAILURE_ON"},
    {259, "EM_SUB_ENCL_FAILURE_OFF"},
    {260, "EM_SUB_ENCL_WARNING_ON"},
    {261, "EM_SUB_ENCL_WARNING_OFF"},
    {262, "EM_SUB_ENCL_POWER_ON"},
    {263, "EM_SUB_ENCL_POWER_OFF"},
    {264, "EM_SUB_ENCL_FAN_FAILURE_ON"},
    {265, "EM_SUB_ENCL_FAN_FAILURE_OFF"},
    {266, "EM_SUB_ENCL_POWER_FAILURE_ON"},
    {267, "EM_SUB_ENCL_POWER_FAILURE_OFF"},
    {268, "EM_SUB_ENCL_DRIVE_FAILURE_ON"},
    {269, "EM_SUB_ENCL_DRIVE_FAILURE_OFF"},
    {270, "EM_SUB_ENCL_DRIVE_WARNING_ON"},
    {271, "EM_SUB_ENCL_DRIVE_WARNING_OFF"},
    {272, "EM_SUB_ENCL_ARRAY_FAILURE_ON"},
    {273, "EM_SUB_ENCL_ARRAY_FAILURE_OFF"},
    {274, "EM_SUB_ENCL_ARRAY_WARNING_ON"},
    {275, "EM_SUB_ENCL_ARRAY_WARNING_OFF"},
    {276, "EM_SUB_ENCL_DOOR_LOCKED"},
    {277, "EM_SUB_ENCL_DOOR_UNLOCKED"},
    {278, "EM_SUB_ENCL_RESET"},
    {279, "EM_SUB_ENCL_SET_MONITOR_INTERVAL"},
    {288, "EM_SUB_ENCL_GET_MONITOR_INTERVAL"},
    {576, "EM_SUB_ENCL_CONFIG_INFO"},
    {640, "EM_SUB_ENCL_ALL_STATUS"},
    {641, "EM_SUB_ENCL_DOOR_STATUS"},
    {642, "EM_SUB_ENCL_SPEAKER_STATUS"},
    {643, "EM_SUB_ENCL_POWER_ON_TIME"},
    {644, "EM_SUB_ENCL_POWER_CYCLE"},
    {645, "EM_SUB_ENCL_IDENTIFY"},
    {646, "EM_SUB_ENCL_IDENTIFY_OFF"},
    {1024, "EM_SUB_SLOT_GETREADY"},
    {1025, "EM_SUB_SLOT_INSERT_REMOVE"},
    {1026, "EM_SUB_SLOT_IDENTIFY"},
    {1027, "EM_SUB_SLOT_UNIDENTIFY"},
    {1028, "EM_SUB_SLOT_SET_SCSI_ID"},
    {1152, "EM_SUB_SLOT_GET_SCSI_ID"},
    {1153, "EM_SUB_SLOT_DEV_INSERTION_STAT"},
    {1154, "EM_SUB_SLOT_STATUS"},
    {1155, "EM_SUB_SLOT_ALL_STATUS"},
    {1536, "EM_SUB_FAN_SPEED_OFF"},
    {1537, "EM_SUB_FAN_SPEED_QUARTER"},
    {1538, "EM_SUB_FAN_SPEED_HALF"},
    {1539, "EM_SUB_FAN_SPEED_3QUARTER"},
    {1540, "EM_SUB_FAN_SPEED_FULL"},
    {1664, "EM_SUB_FAN_STATUS"},
    {2048, "EM_SUB_POWER_ON"},
    {2049, "EM_SUB_POWER_OFF"},
    {2176, "EM_SUB_POWER_STATUS"},
    {4096, "EM_SUB_SET_TEMPERATURE_THRESHOLD"},
    {4128, "EM_SUB_GET_TEMPERATURE"},
    {4129, "EM_SUB_GET_TEMPERATURE_THRESHOLD"},
    {4224, "EM_SUB_TEMPERATURE_STATUS"},
    {4225, "EM_SUB_TEMPERATURE_ALL_STATUS"},
    {8192, "EM_SUB_SCSI_SEND_DIAGNOSTIC"},
    {8193, "EM_SUB_SCSI_TEST_UNIT_READY"},
    {8194, "EM_SUB_SCSI_RECEIVE_DIAGNOSTIC"},
};

// Sub-commands of a cluster FIB, taken from its first data word. The blocks start at 0, 256, 512
// and 768, with gaps between them: 20 is the last code of the first block, and 21 to 255 give
// "Unknown".
const CodeName kClSubNames[] = {
    {0, "CL_NULL"},
    {1, "DS_INIT"},
    {2, "DS_RESCAN"},
    {3, "DS_CREATE"},
    {4, "DS_DELETE"},
    {5, "DS_ADD_DISK"},
    {6, "DS_REMOVE_DISK"},
    {7, "DS_MOVE_DISK"},
    {8, "DS_TAKE_OWNERSHIP"},
    {9, "DS_RELEASE_OWNERSHIP"},
    {10, "DS_FORCE_OWNERSHIP"},
    {11, "DS_GET_DISK_SET_PARAM"},
    {12, "DS_GET_DRIVE_PARAM"},
    {13, "DS_GET_SLICE_PARAM"},
    {14, "DS_GET_DISK_SETS"},
    {15, "DS_GET_DRIVES"},
    {16, "DS_SET_DISK_SET_PARAM"},
    {17, "DS_ONLINE"},
    {18, "DS_OFFLINE"},
    {19, "DS_ONLINE_CONTAINERS"},
    {20, "DS_REZPRINT"},
    {256, "CL_CFG_SET_HOST_IDS"},
    {257, "CL_CFG_SET_PARTNER_HOST_IDS"},
    {258, "CL_CFG_GET_CLUSTER_CONFIG"},
    {512, "CC_CLI_CLEAR_MESSAGE_BUFFER"},
    {513, "CC_SRV_CLEAR_MESSAGE_BUFFER"},
    {514, "CC_CLI_SHOW_MESSAGE_BUFFER"},
    {515, "CC_SRV_SHOW_MESSAGE_BUFFER"},
    {516, "CC_CLI_SEND_MESSAGE"},
    {517, "CC_SRV_SEND_MESSAGE"},
    {518, "CC_CLI_GET_MESSAGE"},
    {519, "CC_SRV_GET_MESSAGE"},
    {520, "CC_SEND_TEST_MESSAGE"},
    {521, "CC_GET_BUSINFO"},
    {522, "CC_GET_PORTINFO"},
    {523, "CC_GET_NAMEINFO"},
    {524, "CC_GET_CONFIGINFO"},
    {768, "CQ_QUORUM_OP"},
    {769, "CL_LAST_COMMAND"},
};

// Results of a cluster FIB, taken from the first data word of the reply. Success is 1 here and 0
// means unknown, unlike the container statuses, where 0 is "ST_OK"; the two tables cannot stand in
// for each other.
const CodeName kClResultNames[] = {
    {0, "CL_STATUS_UNKNOWN"},
    {1, "CL_STATUS_SUCCESS"},
    {2, "DS_STATUS_NO_MEMORY"},
    {3, "DS_STATUS_IO_ERROR"},
    {4, "DS_STATUS_INVALID_BUFFER"},
    {5, "DS_STATUS_INVALID_PARAMETER"},
    {6, "DS_STATUS_PROTOCOL_ERROR"},
    {7, "DS_STATUS_NO_SUCH_DEVICE"},
    {8, "DS_STATUS_INVALID_DISK_SET"},
    {9, "DS_STATUS_NOT_OWNER"},
    {10, "DS_STATUS_INVALID_MBR_COUNT"},
    {11, "DS_STATUS_OWNED"},
    {12, "DS_STATUS_DRIVE_UNOWNED"},
    {13, "DS_STATUS_INVALID_SOURCE_DISK_SET"},
    {14, "DS_STATUS_INVALID_TARGET_DISK_SET"},
    {15, "DS_STATUS_BUFFER_TOO_SMALL"},
    {16, "DS_STATUS_ALREADY_IN_DISK_SET"},
    {17, "DS_STATUS_NOT_ONLINE"},
    {18, "DS_STATUS_INVALID_DSR"},
    {19, "CL_STATUS_BADCOMMAND"},
    {20, "CL_STATUS_ERROR"},
    {21, "CL_STATUS_ALREADY_QUORUM"},
    {22, "CL_STATUS_NO_QUORUM"},
    {23, "CL_STATUS_NOT_QUORUM"},
    {24, "CL_STATUS_CONTAINER_NOT_CONFIGURED"},
    {25, "CL_STATUS_CONTAINER_ONLINE_FAILED"},
    {26, "CL_STATUS_LAST"},
};

// First data word of an AIF FIB. Codes 1 to 4 match the AifCmd values that the AIF thread's header
// declares, so a change to one must be made in both; the requests start at 100.
const CodeName kAifSubNames[] = {
    {1, "AifCmdEventNotify"},
    {2, "AifCmdJobProgress"},
    {3, "AifCmdAPIReport"},
    {4, "AifCmdDriverNotify"},
    {100, "AifReqJobList"},
    {101, "AifReqJobsForCtr"},
    {102, "AifReqJobsForScsi"},
    {103, "AifReqJobReport"},
    {104, "AifReqTerminateJob"},
    {105, "AifReqSuspendJob"},
    {106, "AifReqResumeJob"},
    {107, "AifReqSendAPIReport"},
    {108, "AifReqAPIJobStart"},
    {109, "AifReqAPIJobUpdate"},
    {110, "AifReqAPIJobFinish"},
    {111, "AifReqTerminatePendJob"},
};

// Second result of an AIF reply, read at data offset 4 and printed in front of the container
// status. The codes start at 1, so a zeroed word gives "Unknown" and not success.
const CodeName kAifResultNames[] = {
    {1, "AifStsSuccess"},
    {2, "AifStsMoreInfo"},
    {3, "AifStsBadCommand"},
    {4, "AifStsBadJobID"},
    {5, "AifStsJobFinished"},
    {6, "AifStsAlreadySuspended"},
    {7, "AifStsAlreadyRunning"},
    {8, "AifStsAPIReportTooBig"},
    {9, "AifStsAPIJobNoStart"},
};

// Binary search whose table size N is deduced from the array, so a new row needs no count to be
// updated. It returns a row's name or the given fallback and never null as long as the rows and
// the fallback are not null; the trace depends on this, since it builds std::string objects from
// the result.
template <size_t N>
const char* lookup(const CodeName (&table)[N], int code, const char* otherwise) {
  size_t low = 0;
  size_t high = N;
  // The code, if present, lies in the half-open range from low up to but not including high. For
  // 100 in the 16 AIF sub-commands, the first probe at index 8 finds 104 and sets high to 8; the
  // next at index 4 finds 100. For 50, the range shrinks to nothing at index 4 and the fallback is
  // returned.
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (table[middle].code == code) return table[middle].name;
    if (table[middle].code < code) {
      // The probed row is already ruled out, so low must pass it. With low = 3 and high = 4 the
      // middle is 3, and setting low to middle would loop forever.
      low = middle + 1;
    } else {
      // high is exclusive, so setting it to middle already drops the probed row.
      high = middle;
    }
  }
  return otherwise;
}

}  // namespace

// These wrappers take a signed code, while the trace casts 32-bit FIB words to int. A word such as
// 0xFFFFFFFF arrives as -1, lies below the first row of each table and gives "Unknown".
const char* REZ_API_XLATE_FIB_CMD(int code) { return lookup(kFibNames, code, "Unknown"); }
const char* REZ_API_XLATE_CT_RESULTS(int code) { return lookup(kCtResultNames, code, "Unknown"); }
const char* REZ_API_XLATE_IOCTL_SUBCMD(int code) { return lookup(kIoctlNames, code, "Unknown"); }
const char* REZ_API_XLATE_EM_CMD(int code) { return lookup(kEmCmdNames, code, "Unknown"); }
const char* REZ_API_XLATE_EM_SUBCMD(int code) { return lookup(kEmSubNames, code, "Unknown"); }
const char* REZ_API_XLATE_CL_SUBCMD(int code) { return lookup(kClSubNames, code, "Unknown"); }
const char* REZ_API_XLATE_CL_RESULTS(int code) { return lookup(kClResultNames, code, "Unknown"); }
const char* REZ_API_XLATE_AIF_SUBCMD(int code) { return lookup(kAifSubNames, code, "Unknown"); }
const char* REZ_API_XLATE_AIF_RESULTS(int code) { return lookup(kAifResultNames, code, "Unknown"); }

// Indexes its table directly instead of searching it, so a string's position is its code, and
// inserting one in the middle would rename all codes after it.
const char* REZ_API_XLATE_CT_SUBCMD(int code) {
  // The last string is the fallback, not a code's name. With a count of 5, codes 0 to 3 are
  // indexed, while 4 and above and all negatives give string 4. The cast keeps the comparison
  // signed.
  if (code < 0 || code >= static_cast<int>(CT_COMMAND_STRING_COUNT) - 1) return CT_COMMAND_STRINGS[CT_COMMAND_STRING_COUNT - 1];
  return CT_COMMAND_STRINGS[code];
}

STOR_NAMESPACE_END
