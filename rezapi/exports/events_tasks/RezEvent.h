#pragma once
// Controller events as the API hands them on: the 392-byte event record
// (type, 320 bytes of details, group record), the event types, and the
// translation of a controller's event notification into them.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

// A container as events and container exports name it: number, unique
// identifier, serial word 1 of its controller.
struct tag_REZ_CONTAINER {
  uint32_t container;
  uint32_t uid;
  uint32_t serialWord1;
};
static_assert(sizeof(tag_REZ_CONTAINER) == 12, "container reference");

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : size_t {
  REZ_EVENT_DETAILS_SIZE = 320,
  REZ_EVENT_GROUP_INFO_SIZE = 60,
  REZ_EVENT_SIZE = 392,
  REZ_EVENT_DETAILS_OFFSET = 8,
  REZ_EVENT_GROUP_OFFSET = 332,
  REZ_CONTAINER_REF_SIZE = 12,
  // The notification body as the controller sends it.
  AIF_EVENT_OBJECT_WORD = 124,
  AIF_EVENT_GROUP_CODE = 132,
  AIF_EVENT_NOTIFY_SIZE = 136,
  // What the parser may read: the type word and an adapter text of 320.
  AIF_EVENT_BODY_MIN = 4 + REZ_EVENT_DETAILS_SIZE
};

struct REZ_EVENT_DETAILS {
  unsigned char bytes[REZ_EVENT_DETAILS_SIZE];
};
struct tag_REZ_EVENT_GROUP_INFO {
  unsigned char bytes[REZ_EVENT_GROUP_INFO_SIZE];
};
struct tag_REZ_EVENT {
  unsigned char bytes[REZ_EVENT_SIZE];
};
static_assert(sizeof(REZ_EVENT_DETAILS) == 320, "event details");
static_assert(sizeof(tag_REZ_EVENT_GROUP_INFO) == 60, "group record");
static_assert(sizeof(tag_REZ_EVENT) == 392, "event record");

enum : uint32_t {
  REZ_EM_ACKNOWLEDGE = 0x1,
  REZ_EM_CLOSE_HANDLE = 0x2,
  REZ_EM_CONFIG_CHANGE = 0x4,
  REZ_EM_DISK_FAILURE = 0x8,
  REZ_EM_JBOD_ADD = 0x9,
  REZ_EM_JBOD_DELETE = 0xA,
  REZ_EM_ADAPTER_TEXT = 0x10,
  REZ_EM_CONTAINER_CHANGE = 0x20,
  REZ_EM_DRIVE_LETTER_CHANGE = 0x40,
  REZ_EM_FILE_SYSTEM_CHANGE = 0x80,
  REZ_EM_CONTAINER_EVENT = 0x100,
  REZ_EM_NETWORK_FAILURE = 0x200,
  REZ_EM_ADAPTER_PAUSED = 0x400,
  REZ_EM_ADAPTER_RESUMED = 0x800,
  REZ_EM_FAILOVER_CHANGE = 0x1000,
  REZ_CONFIG_HOT_SPARE_CHANGE = 0x1001,
  REZ_EM_ENCLOSURE_MANAGEMENT = 0x2000,
  REZ_EM_BATTERY_CHANGE = 0x4000,
  REZ_EM_JOB_PROGRESS = 0x8000,
  REZ_EM_GLOBAL_CACHE_CHANGE = 0x10000,
  REZ_EM_CONTAINER_ADD = 0x20000,
  REZ_EM_CONTAINER_DELETE = 0x40000,
  REZ_EM_BATT_RECOND_REQD = 0x80000,
  REZ_EM_SMART = 0x100000,
  REZ_RAW_DRIVE_REMOVE = 0x100001,
  REZ_EM_PHY_DEV_EVENT = 0x100002,
  REZ_EM_HBA_CONN_MODE_CHANGE = 0x100003,
  REZ_EM_MIXED_MODE_DEVICE_DROP_EVENT = 0x100004,
  REZ_EM_PRIORITY_CHANGE = 0x200000,
  REZ_EM_DISK_SET = 0x400000,
  REZ_EM_SSD_WEAROUT_THRESHOLD_REACHED = 0x40000A,
  REZ_EM_DISK_CACHE_WC_CHANGE = 0x40000B,
  REZ_EM_PALLEX_DISK_ADD = 0x40000C,
  REZ_EM_PALLEX_DISK_REMOVE = 0x40000D,
  REZ_EM_SS_NO_BACKUP_PRIVILEGE = 0x800000,
  REZ_EM_NETWORK_RECONNECT = 0x1000000,
  REZ_EM_CLUSTER = 0x2000000,
  REZ_EM_CONTAINER_SCSI_EVENT = 0x4000000,
  REZ_EM_ENHANCED_BATTERY_CHANGE = 0x8000000,
  REZ_EM_TOLVAR_BU_MGR_EVENT = 0x8001000,
  REZ_EM_FW_UPDATE = 0x8001008,
  REZ_WC_RUNTIME_CHANGE = 0x8001009,
  REZ_VANDRELL_PROTECT_CHANGE = 0x800100A,
  REZ_EM_RESCAN_COMPLETE_EVENT = 0x800100B,
  REZ_RESET_STATISTICS_COUNTERS_EVENT = 0x800100C,
  REZ_CONTAINER_PM_CONFIG_CHANGE = 0x800100D,
  REZ_VANDRELL_POOL_UNSUPPORT_EVENT = 0x800100E,
  REZ_EM_EXPANDED_EVENT = 0x10000000,
  REZ_EM_GENERAL_UPDATE_EVENT = 0x20000000,
  REZ_EM_SSD_CONTAINER_WBC_OFFLINE = 0x2000000A,
  REZ_EM_VANDRELL_WC_ENABLE = 0x200000A0,
  REZ_EM_VANDRELL_WC_DISABLE = 0x20000A00,
  REZ_EM_VANDRELL_VERIFY = 0x2000A000,
  REZ_EM_SSD_REPLACED_IN_RRC_POOL = 0x40000000,
  REZ_EM_SSD_BIG_FOR_RRC_REPLACEMENT = 0x4000000A,
  REZ_EM_UNRECOGNIZED_FW_EVENT = 0x80000000,
  REZ_CONTROLLER_DDR_STATE_CHANGE = 0x8000000A,
  REZ_CONTAINER_CACHE_CHANGE = 0x8000000B
};

enum : uint32_t {
  REZ_EVENT_GROUP_NONE = 0,
  REZ_EVENT_GROUP_ADAPTER = 1,
  REZ_EVENT_GROUP_PHYSICALDRIVE = 2,
  REZ_EVENT_GROUP_LOGICALDRIVE = 3,
  REZ_EVENT_GROUP_SYSTEM = 4,
  REZ_EVENT_GROUP_UNRECOGNISED = 5
};

// Fills a container reference: number, unique identifier (the context's uid
// table, else the controller) and serial word 1. Nothing for a null output.
void PopulateContainerContents(tag_REZ_CONTAINER* out, REZAPI_CONTEXT* ctx, unsigned int container);

// Translates one notification body (at least AIF_EVENT_BODY_MIN bytes).
// 1 when the event is to be reported, 0 when it is dropped. Identities come
// from other when given, else from ctx; ctx alone decides the group record,
// the container-number limit and the lookups by handle. Failures of the
// lookups are thrown as REZ_STATUS.
unsigned int ParseAifEventNotifyFib(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* body,
                                    unsigned int* eventType, REZ_EVENT_DETAILS* details,
                                    tag_REZ_EVENT_GROUP_INFO* group);

// Fills the details of an expanded event (notification 23) from its body
// after the type word: priority, group, sub-type and the sub-type's fields.
// ctx serves container references and the container count; serialWord goes
// into the device records.
void ParseAifExpandedEventNotifyFib(REZAPI_CONTEXT* ctx, unsigned int serialWord, const unsigned char* event,
                                    REZ_EVENT_DETAILS* out);

STOR_NAMESPACE_END
