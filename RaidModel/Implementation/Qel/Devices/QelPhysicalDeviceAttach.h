#pragma once
// QelPhysicalDeviceAttach: the controller family's data of one physical
// device, held as the device's attachment. It keeps a copy of the
// controller's device record (the device argument of every controller call
// for the device) and of the drive's SMART record, turns them into the
// device's properties, metadata chunks and SAS PHYs, writes the record's
// values into the device's configuration element, and sends the device's
// pass-through commands and switches its identify light.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Channels/EnumChannelType.h"
#include "RaidModel/Interface/Tree/Serializable.h"
#include "rezapi/exports/devices/RezSmartDeviceInfo.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

STOR_NAMESPACE_BEGIN

class Channel;
class HardDrive;
class PhysicalDevice;
class QelAdapter;
class RaidObject;
class SATACommand;
class SCSICommand;
class SESElement;

// Byte positions in the device record beyond the controller API's own names.
enum : size_t {
  PDA_STORAGE_DEVICE_TYPE = 0,
  PDA_TARGET = 12,
  PDA_LUN = 16,
  PDA_DEVICE_CLASS = 52,
  PDA_USAGE = 56,
  PDA_TASK_IN_PROGRESS = 60,
  PDA_FAILOVER_USAGE = 64,
  PDA_ADAPTER_MANAGED = 68,
  PDA_STANDARD_INFO = 72,  // standard type; the fields below are from the record's start
  PDA_SUBTYPE = 76,
  PDA_REMOVABLE = 80,
  PDA_VENDOR = 84,    // 8 bytes
  PDA_PRODUCT = 92,   // 16 bytes
  PDA_REVISION_1 = 108,
  PDA_BLOCKS_LOW = 132,
  PDA_BYTES_PER_BLOCK = 136,
  PDA_BLINKING = 140,
  PDA_BUS_TYPE = 144,
  PDA_SPEED = 148,
  PDA_MAX_USABLE_LOW = 152,
  PDA_USABLE_LOW = 156,
  PDA_DISK_CACHE = 160,
  PDA_BLOCKS_HIGH = 164,
  PDA_FINGERPRINT = 168,
  PDA_REVISION_2 = 176,
  PDA_DEVICE_FLAGS = 180,
  PDA_MAX_USABLE_HIGH = 184,
  PDA_USABLE_HIGH = 188,
  PDA_PROGRAMMED_SPEED = 192,
  PDA_SHARED_BUS = 352,
  PDA_CANDIDATE_SPARE = 356,
  PDA_RAW_SLOT = 360,
  PDA_ENCL_NVSRAM_INDEX = 361,
  PDA_UNSUPPORTED_REASON = 364,
  PDA_PM_STATE = 368,
  PDA_PM_SUPPORTED = 372,
  PDA_SERIAL = 376,  // 20 bytes
  PDA_NON_SPINNING = 400,
  PDA_SSD_CACHE_CAPABLE = 404,
  PDA_SSD_CACHE_ASSIGNED = 408,
  PDA_NCQ = 412,
  PDA_COPY_BACK = 416,
  PDA_ATA_SECURITY = 420,
  PDA_OS_PARTITION = 424,
  PDA_PASSTHROUGH_BLOCKED = 428,
  PDA_PASSTHROUGH_A = 432,
  PDA_PASSTHROUGH_B = 436,
  PDA_BEGIN_MD_BLOCKS = 440,
  PDA_BLOCK_SIZE = 448,
  PDA_CONNECTORS = 452,  // one byte per connector 0-7
  PDA_TEMPERATURE_SUPPORTED = 460,
  PDA_TEMPERATURE = 464
};
constexpr size_t kPdaSerialSize = 20;
constexpr unsigned int kPdaConnectors = 8;

class QelPhysicalDeviceAttach : public Serializable {
 public:
  static constexpr uint64_t kNone = 0x7FFFFFFF;
  // Blink time of the controller's own identify, in seconds.
  static constexpr uint32_t kBlinkSeconds = 3600;

  // Attaches itself to the device and applies the records (either may be
  // null). Nothing happens beyond the fields without a channel and a device.
  QelPhysicalDeviceAttach(Channel* channel, PhysicalDevice* device, const REZ_STORAGE_DEVICE_INFO* deviceInfo,
                          const REZ_SMART_DATA* smartData);
  ~QelPhysicalDeviceAttach() override;
  QelPhysicalDeviceAttach(const QelPhysicalDeviceAttach&) = delete;
  QelPhysicalDeviceAttach& operator=(const QelPhysicalDeviceAttach&) = delete;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  // The attachment is absent from the user configuration.
  void writeToXML(Writer*) const override {}

  REZ_SMART_DATA* getSmartInfo() const { return smart; }
  // Takes over new records and refreshes the device's properties; the
  // metadata chunks and SAS PHYs of an earlier refresh are replaced.
  void setRezInfo(const REZ_STORAGE_DEVICE_INFO* deviceInfo, const REZ_SMART_DATA* smartData);
  void setSmartInfo(const REZ_SMART_DATA* smartData);
  // Hands this attachment, made on a stand-in device, to the tree's device
  // it describes: the stand-in loses it and its chunks and PHYs, the
  // device's earlier attachment goes (its chunks and PHYs with it, its
  // enclosure and slot placement kept), and the device gets fresh ones.
  void moveTo(PhysicalDevice* target);
  // The speed value of a rate in Mbit/s on the device's channel; sets the
  // device's interface type.
  int GetEnumSpeedFromRezSpeed(unsigned long mbps);

  // Pass-through and identify (result codes: -1 ATA command not supported,
  // -2 no device/channel/controller, -3 resource, -5 API error or a short ATA
  // read, 6 SCSI command refused by the API, -10 failing request or SCSI
  // status, -6 no write handle, -13 exception).
  void doScsiPassThru(SCSICommand& command, Ret& result);
  void doSataPassThru(SATACommand& command, Ret& result);
  void identifyDevice(bool on, Ret& result);
  void doBruteForceBlink(bool on, Ret& result);
  void doSesBlink(bool on, Ret& result);
  void doSafteBlink(bool on, Ret& result);

  const REZ_STORAGE_DEVICE* rezDevice() const { return reinterpret_cast<const REZ_STORAGE_DEVICE*>(&deviceRecord); }
  uint32_t recordWord(size_t offset) const;

  QelAdapter* adapter = nullptr;       // not owned
  Channel* channel = nullptr;          // not owned
  PhysicalDevice* device = nullptr;    // owns this attachment
  HardDrive* hardDrive = nullptr;      // the device when it is a hard drive
  REZ_STORAGE_DEVICE_INFO deviceRecord{};
  const unsigned char* standardInfo = nullptr;  // byte 72 of the record
  REZ_SMART_DATA* smart = nullptr;     // owned; null until a SMART record came
  uint64_t enclosureId = kNone;
  uint64_t safteSlotNum = kNone;
  uint64_t slotNum = kNone;
  SESElement* sesElement = nullptr;    // not owned
  uint64_t sasAddress1 = 0;
  uint64_t sasAddress2 = 0;

 private:
  // -2 with its line when the device or its channel is missing.
  bool hasDeviceAndChannel(Ret& result) const;
  void applyIdentity();
  void applyDriveProperties();
  void addMetadataChunks();
  void addSasPhys();
  void readSerialAndFru();
  bool readWoxInquiry();
  void readSerialFromVpd();
  // Adds a child made by the attachment, remembered so that the next
  // refresh removes it first.
  void addOwnChild(RaidObject* parent, RaidObject* child);
  void removeOwnChildren();

  std::vector<RaidObject*> ownChildren;
};

STOR_NAMESPACE_END
