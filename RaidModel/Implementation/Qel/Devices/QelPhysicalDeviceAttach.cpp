/*
 * Keeps one physical device of the tree in step with the controller's record of it. The
 * constructor attaches itself to the device, finds out which kind of device and adapter it has,
 * and calls setRezInfo, which also serves later refreshes. setRezInfo stores the record first,
 * because the steps after it read deviceRecord, and removes the children of the last refresh
 * before adding new ones. Identity comes before the drive properties, and both may set the device
 * state, so their order decides which state is set last. writeTo reports from the stored records,
 * not from the device's properties.
 */
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelEnclosure.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kUsageNone = 0, kUsageFailed = 3;
constexpr uint32_t kRawDeviceFlag = 0x1;
constexpr uint32_t kUnsupportedStateBit = 0x2;
// State numbers as they are cast to EnumPhysicalDeviceState. One refresh can set several of them
// in turn, so the order of the setStateProperty calls matters as much as the conditions around
// them.
constexpr int kStateOnline = 1, kStatePartitioned = 6, kStateUnsupported = 8,
              kStateCopyingBack = 9, kStateRaw = 10, kStateRawShared = 11;
constexpr int kChunkTypeMetadata = 1;
constexpr unsigned long kNoGroupPosition = 0x7FFFFFFF;
constexpr uint64_t kEndReserve = 128;
constexpr uint32_t kSasStorageDeviceSata = 2;
// Supported-options word: pass-through eligibility words are valid.
constexpr size_t kGiSupportedOptions = 2428;
constexpr uint32_t kOptionPassthroughWords = 0x02000000;
// Capability word: SSD-cache support.
constexpr uint32_t kCapSsdCache = 0x20040;

// The two halves of a block count lie apart in the record, for example at 132 and 164, so they
// cannot be read as one 64-bit value. The high half is widened before the shift, since shifting a
// 32-bit value by 32 is undefined. Low 0x10 and high 0x1 give 0x100000010.
uint64_t twoHalves(const REZ_STORAGE_DEVICE_INFO& r, size_t low, size_t high) {
  return static_cast<uint64_t>(recordU32(r.bytes, low)) | (static_cast<uint64_t>(recordU32(r.bytes, high)) << 32);
}

// The first n bytes up to and including the last that is not a blank.
void trimmedField(const unsigned char* field, size_t n, char* out) {
  // out must hold n + 1 bytes. Only blanks are cut: "ATA" followed by five blanks ends at 3 and
  // yields "ATA", and a field of blanks alone yields an empty string, which applyIdentity treats
  // as not set.
  size_t end = n;
  while (end > 0 && field[end - 1] == ' ') --end;
  memcpy(out, field, end);
  out[end] = '\0';
}

// The drive's block size: the record's copy of it, or the bytes per block
// when the record leaves the copy empty (the device probe does not fill it).
uint32_t blockSizeOf(const REZ_STORAGE_DEVICE_INFO& r) {
  const uint32_t copy = recordU32(r.bytes, PDA_BLOCK_SIZE);
  return copy != 0 ? copy : recordU32(r.bytes, PDA_BYTES_PER_BLOCK);
}

uint32_t byteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

}  // namespace

QelPhysicalDeviceAttach::QelPhysicalDeviceAttach(Channel* channelIN, PhysicalDevice* deviceIN,
                                                 const REZ_STORAGE_DEVICE_INFO* deviceInfo,
                                                 const REZ_SMART_DATA* smartData)
    : channel(channelIN), device(deviceIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelPhysicalDeviceAttach::QelPhysicalDeviceAttach(Channel *pChannelIN, ...)");
  // Without both objects the attachment is never hung on the device, and adapter, hardDrive and
  // standardInfo stay null.
  if (device == nullptr || channel == nullptr) return;
  try {
    device->attach(this);
    // hardDrive and adapter must be set before setRezInfo runs: the SMART record and the drive
    // properties are skipped without the first, and the vendor lookup, programmed speed,
    // pass-through states and SAS PHYs without the second.
    if (device->isInstanceOf("HardDrive")) hardDrive = static_cast<HardDrive*>(device);
    Adapter* owner = channel->getAdapter();
    if (owner != nullptr && owner->isInstanceOf("QelAdapter")) adapter = static_cast<QelAdapter*>(owner);
    // Points into this object's own copy of the record, so it stays valid when a refresh
    // overwrites the contents.
    standardInfo = deviceRecord.bytes + PDA_STANDARD_INFO;
    memset(&deviceRecord, 0, sizeof deviceRecord);
    sasAddress1 = 0;
    sasAddress2 = 0;
    setRezInfo(deviceInfo, smartData);
    if (device->isInstanceOf("QelSES2EnclosureDevice")) {
      enclosureId = static_cast<QelSES2EnclosureDevice*>(device)->enclosureIndex;
    } else if (device->isInstanceOf("QelEnclosure")) {
      auto* enclosure = static_cast<QelEnclosure*>(device);
      if (enclosure->getInfo() != nullptr) enclosureId = enclosure->getInfo()->empIndex;
      // Building the enclosure comes last, once the record has been applied and the enclosure's
      // index taken over. A device that is no enclosure keeps kNone as its enclosureId.
      enclosure->build();
    }
  } catch (...) {
    // An exception ends the setup but not the construction: the attachment stays on the device
    // with whatever had been applied by then.
    QelTracePrintf("Problem in QelPhysicalDeviceAttach()");
  }
}

QelPhysicalDeviceAttach::~QelPhysicalDeviceAttach() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelPhysicalDeviceAttach::~QelPhysicalDeviceAttach()");
  // Only the SMART copy is freed here. The chunks and PHYs listed in ownChildren were handed to
  // the device's tree and are left alone.
  delete smart;
}

bool QelPhysicalDeviceAttach::isInstanceOf(const char* name) const {
  return isClassName(name, "QelPhysicalDeviceAttach") || Serializable::isInstanceOf(name);
}

const char* QelPhysicalDeviceAttach::typeName() const { return "QelPhysicalDeviceAttach"; }

const char* QelPhysicalDeviceAttach::serializedName() const { return "QelPhysicalDeviceAttach"; }

uint32_t QelPhysicalDeviceAttach::recordWord(size_t offset) const { return recordU32(deviceRecord.bytes, offset); }

void QelPhysicalDeviceAttach::setSmartInfo(const REZ_SMART_DATA* smartData) {
  // A null record keeps the earlier SMART copy and flags. For a device that is not a hard drive
  // smart stays null, so writeTo leaves out its SMART values.
  if (smartData == nullptr || hardDrive == nullptr) return;
  if (smart == nullptr) {
    smart = new (std::nothrow) REZ_SMART_DATA;
    if (smart == nullptr) {
      QelErrorPrintf(__FILE__, __LINE__, "*** Resource Error: new REZ_SMART_DATA");
      return;
    }
  }
  *smart = *smartData;
  // Receiving a SMART record at all counts as support; the record's own fields decide only whether
  // prediction is enabled and whether an error is reported.
  hardDrive->pfaSupported = true;
  hardDrive->pfaEnabled = smart->valid != 0;
  hardDrive->pfaError = smart->deviceStatus != 0;
}

void QelPhysicalDeviceAttach::setRezInfo(const REZ_STORAGE_DEVICE_INFO* deviceInfo, const REZ_SMART_DATA* smartData) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::setRezInfo()");
  // SMART data is taken before the check of deviceInfo, so a caller can refresh it alone by
  // passing a null device record.
  setSmartInfo(smartData);
  if (deviceInfo == nullptr) return;
  deviceRecord = *deviceInfo;
  if (device == nullptr) return;
  // The old children go before new ones are made; otherwise each refresh would add another set of
  // metadata chunks and PHYs to the device.
  removeOwnChildren();
  applyIdentity();
  if (hardDrive != nullptr) {
    readSerialAndFru();
    addMetadataChunks();
    applyDriveProperties();
  }
  // Runs for every kind of device, not just hard drives, and reads the device record through
  // rezDevice(), so the new record must already be stored.
  addSasPhys();
}

void QelPhysicalDeviceAttach::applyIdentity() {
  device->setDeviceType(GetDeviceTypeFromRez(recordWord(PDA_STANDARD_INFO)));
  char text[17];
  // Vendor and model are filled only while empty, so a value set earlier survives each refresh.
  // The firmware level further down is rewritten every time.
  if (device->getVendor()[0] == '\0') {
    trimmedField(deviceRecord.bytes + PDA_VENDOR, 8, text);
    device->setVendor(text);
  }
  if (device->getModel()[0] == '\0') {
    trimmedField(deviceRecord.bytes + PDA_PRODUCT, 16, text);
    device->setModel(text);
  }
  // When the record gives no vendor either, a device of type 0 gets one from the adapter's table,
  // looked up by the full model text. A model that is not listed leaves the vendor empty.
  if (device->getModel()[0] != '\0' && device->getVendor()[0] == '\0' && device->getDeviceType() == 0 &&
      adapter != nullptr) {
    auto hit = adapter->ssdModelVendorMap.find(device->getModel());
    if (hit != adapter->ssdModelVendorMap.end()) device->setVendor(hit->second);
  }

  char firmware[9];
  // The revision is stored as two separate groups of four bytes and joined here into up to eight
  // characters.
  memcpy(firmware, deviceRecord.bytes + PDA_REVISION_1, 4);
  memcpy(firmware + 4, deviceRecord.bytes + PDA_REVISION_2, 4);
  firmware[8] = '\0';
  // Cuts zero bytes and blanks from the end only. "1.0 " followed by four zero bytes becomes
  // "1.0", while a blank between other characters stays.
  for (int i = 7; i >= 0 && (firmware[i] == '\0' || firmware[i] == ' '); --i) firmware[i] = '\0';
  device->setFirmwareLevel(firmware);

  // The conversion also sets the device's interface type from the channel, so this call matters
  // beyond its result. The record's one speed value serves as both maximum and negotiated speed.
  const EnumSpeed speed = EnumSpeed(GetEnumSpeedFromRezSpeed(recordWord(PDA_SPEED)));
  device->setMaxSpeed(speed);
  device->setNegotiatedSpeed(speed);
  const bool programmable = adapter != nullptr && adapter->getFeature(featPhysicalDriveMaxSpeed) == 1;
  device->setProgrammedMaxSpeed(programmable ? EnumSpeed(GetEnumSpeedFromRezSpeed(recordWord(PDA_PROGRAMMED_SPEED)))
                                             : SPEED_UNSET);

  const uint32_t usage = recordWord(PDA_USAGE);
  if (usage == kUsageFailed) device->setStateProperty(EnumPhysicalDeviceState(kDriveDead));
  if (usage == kUsagePartitioned) device->setStateProperty(EnumPhysicalDeviceState(kStatePartitioned));

  if (device->getWwn0() == 0 && device->getWwn1() == 0) {
    const uint64_t fingerprint = recordU64(deviceRecord.bytes, PDA_FINGERPRINT);
    // Each half of the fingerprint has its bytes reversed, and the high half becomes the first
    // word: 0x1122334455667788 gives 0x44332211 and 0x88776655. This is done only while both words
    // are zero, so a known name is not replaced.
    device->setWwn0(byteSwap32(static_cast<uint32_t>(fingerprint >> 32)));
    device->setWwn1(byteSwap32(static_cast<uint32_t>(fingerprint)));
  }

  const uint32_t reason = recordWord(PDA_UNSUPPORTED_REASON);
  if (reason != 0) {
    device->setUnsupportedDeviceReason(reason);
    // Other reason bits are recorded without touching the state: 0x5 only stores the reason, 0x6
    // also marks the device unsupported. This comes after the usage checks, so it is applied on
    // top of a dead or partitioned state.
    if ((reason & kUnsupportedStateBit) != 0) device->setStateProperty(EnumPhysicalDeviceState(kStateUnsupported));
  }
}

void QelPhysicalDeviceAttach::addMetadataChunks() {
  const uint64_t beginBlocks = recordU64(deviceRecord.bytes, PDA_BEGIN_MD_BLOCKS);
  if (beginBlocks != 0) {
    auto* chunk = new (std::nothrow) Chunk(hardDrive, nullptr, 0, beginBlocks, EnumChunkType(kChunkTypeMetadata), 0,
                                           EnumChunkState(0), kNoGroupPosition, kNoGroupPosition);
    if (chunk == nullptr) {
      QelErrorPrintf(__FILE__, __LINE__,
                     "*** Resource Error: new Chunk(pHardDrive, NULL, 0, devInfo.beginMDBlockCount, "
                     "CHUNK_TYPE_METADATA) - reserved at beginning");
    } else {
      addOwnChild(hardDrive, chunk);
    }
  }
  // An unused raw device gets no metadata chunk at its end. The chunk at its beginning, added
  // above, does not depend on this.
  const bool rawUnused = (recordWord(PDA_DEVICE_FLAGS) & kRawDeviceFlag) != 0 && recordWord(PDA_USAGE) == kUsageNone;
  if (rawUnused) return;
  const uint64_t blocks = twoHalves(deviceRecord, PDA_BLOCKS_LOW, PDA_BLOCKS_HIGH);
  const uint64_t usable = twoHalves(deviceRecord, PDA_USABLE_LOW, PDA_USABLE_HIGH);
  // A record that leaves no blocks behind the reserve has no end area (the
  // count would wrap around).
  if (usable >= blocks || blocks - usable <= kEndReserve) return;
  // The chunk starts 128 blocks behind the usable area and runs to the end of the drive. With
  // 1000000 blocks, 990000 of them usable, it starts at 990128 and is 9872 blocks long.
  auto* chunk = new (std::nothrow) Chunk(hardDrive, nullptr, usable + kEndReserve, blocks - usable - kEndReserve,
                                         EnumChunkType(kChunkTypeMetadata), 0, EnumChunkState(0), kNoGroupPosition,
                                         kNoGroupPosition);
  if (chunk == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__,
                   "*** Resource Error: new Chunk(pHardDrive, NULL, reservedEndStartBlock, reservedEndNumBlocks, "
                   "CHUNK_TYPE_METADATA)) - reserved at end");
    return;
  }
  addOwnChild(hardDrive, chunk);
}

void QelPhysicalDeviceAttach::applyDriveProperties() {
  HardDrive& d = *hardDrive;
  const uint32_t usage = recordWord(PDA_USAGE);
  d.OSPartition = false;
  d.selfTestSupported = false;
  d.size = twoHalves(deviceRecord, PDA_BLOCKS_LOW, PDA_BLOCKS_HIGH);
  d.blockSize = blockSizeOf(deviceRecord);
  d.taskInProgress = recordWord(PDA_TASK_IN_PROGRESS) != 0;
  // A raw-flagged drive is raw when unused and a JBOD when in use. A failed one is neither: each
  // state change in this method excludes failed usage, so none of them replaces the dead state set
  // by applyIdentity.
  if ((recordWord(PDA_DEVICE_FLAGS) & kRawDeviceFlag) != 0) {
    if (usage == kUsageNone) {
      d.rawDevice = true;
      d.setStateProperty(EnumPhysicalDeviceState(kStateRaw));
    } else if (usage != kUsageFailed) {
      d.jbod = true;
      d.setStateProperty(EnumPhysicalDeviceState(kStateOnline));
    }
  }
  if (adapter != nullptr && (adapter->getRezGeneralInfo().u32(kGiSupportedOptions) & kOptionPassthroughWords) != 0 &&
      usage != kUsageFailed && recordWord(PDA_PASSTHROUGH_BLOCKED) == 0) {
    // The drive is shared only when the two words have a bit in common: 0x3 and 0x2 share 0x2,
    // while 0x1 and 0x2 share nothing and give the plain raw state. The option bit is tested first
    // because the words mean nothing without it.
    const bool shared = (recordWord(PDA_PASSTHROUGH_A) & recordWord(PDA_PASSTHROUGH_B)) != 0;
    d.setStateProperty(EnumPhysicalDeviceState(shared ? kStateRawShared : kStateRaw));
  }
  for (unsigned int connector = 0; connector < kPdaConnectors; ++connector) {
    // The position of the byte is the connector number and its value only says yes or no: a
    // nonzero byte at 454 adds connector 2.
    if (deviceRecord.bytes[PDA_CONNECTORS + connector] != 0) d.setConnectorIDVec(static_cast<int>(connector));
  }
  // Copying back is tested after the raw, online and pass-through states, so it is the last state
  // set in a refresh.
  if (usage != kUsageFailed && recordWord(PDA_COPY_BACK) != 0) {
    d.setStateProperty(EnumPhysicalDeviceState(kStateCopyingBack));
  }
  // Settings 1 and 2 become modes 2 and 3 with the supported flag off; 3 and 4 become modes 0 and
  // 1 with it on. Any other value, zero included, becomes mode 4, unsupported.
  switch (recordWord(PDA_DISK_CACHE)) {
    case 1:
      d.writeCacheEnable = EnumHardDriveCacheMode(2);
      d.writeCacheEnableSupported = false;
      break;
    case 2:
      d.writeCacheEnable = EnumHardDriveCacheMode(3);
      d.writeCacheEnableSupported = false;
      break;
    case 3:
      d.writeCacheEnable = EnumHardDriveCacheMode(0);
      d.writeCacheEnableSupported = true;
      break;
    case 4:
      d.writeCacheEnable = EnumHardDriveCacheMode(1);
      d.writeCacheEnableSupported = true;
      break;
    default:
      d.writeCacheEnable = EnumHardDriveCacheMode(4);
      d.writeCacheEnableSupported = false;
      break;
  }
  d.maxUsableBlocks = twoHalves(deviceRecord, PDA_MAX_USABLE_LOW, PDA_MAX_USABLE_HIGH);
  d.isCandidateSpare = recordWord(PDA_CANDIDATE_SPARE) != 0;
  d.nonSpinning = recordWord(PDA_NON_SPINNING) != 0;
  d.pmState = recordWord(PDA_PM_STATE);
  d.pmSupportedState = recordWord(PDA_PM_SUPPORTED);
  // These fields exist only in QelHardDrive, so the class is checked before the cast; another kind
  // of hard drive skips them.
  if (d.isInstanceOf("QelHardDrive")) {
    auto& q = static_cast<QelHardDrive&>(d);
    q.numUsableBlocks = twoHalves(deviceRecord, PDA_USABLE_LOW, PDA_USABLE_HIGH);
    q.scsiDeviceType = recordWord(PDA_STANDARD_INFO);
    q.scsiID = recordWord(PDA_TARGET);
    q.scsiLUN = recordWord(PDA_LUN);
  }
  // The mask holds two bits, 0x20000 and 0x40, and either one is enough. Without them both fields
  // keep their values.
  if (adapter != nullptr && (adapter->getRezGeneralInfo().u32(kGiCapabilities) & kCapSsdCache) != 0) {
    d.VandrellAssigned = recordWord(PDA_SSD_CACHE_ASSIGNED) != 0;
    d.VandrellCapable = recordWord(PDA_SSD_CACHE_CAPABLE) != 0;
  }
  d.ataSecuritySupport = recordWord(PDA_ATA_SECURITY) != 0;
  d.sataNCQEnabled = recordWord(PDA_NCQ) != 0;
  d.blockSize = blockSizeOf(deviceRecord);
  d.isOSPartitionPresent = recordWord(PDA_OS_PARTITION) != 0;
  d.temperatureIsSupported = deviceRecord.bytes[PDA_TEMPERATURE_SUPPORTED] != 0;
  // The word is read unsigned and turned back into a signed number, so 0xFFFFFFFB is stored as -5.
  d.recentTemperature = static_cast<int32_t>(recordWord(PDA_TEMPERATURE));
}

void QelPhysicalDeviceAttach::addSasPhys() {
  // The adapter supplies the handle for the query below, so without a Qel adapter there are no
  // PHYs. Devices on other channel types and SES-2 enclosure devices are left out too.
  if (channel == nullptr || !channel->isInstanceOf("SASChannel") || adapter == nullptr ||
      device->isInstanceOf("SES2EnclosureDevice")) {
    return;
  }
  _REZ_SAS_DISK_PHY_INFO first{}, second{};
  const unsigned int status = RezGetDiskSasPhyInfo(adapter->getHandle(), rezDevice(), &first, &second);
  if (status != REZ_STS_SUCCESS) {
    QelErrorPrintf(__FILE__, __LINE__, "RezGetDiskSasPhyInfo() == %d (rezStatus)", static_cast<int>(status));
    return;
  }
  sasAddress1 = recordU64(first.bytes, 8);
  sasAddress2 = recordU64(second.bytes, 8);
  auto* phy1 = new (std::nothrow) QelSASPhy(&first);
  if (phy1 == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__, "*** Resource Error: new QelSASPhy(&rezSasPhy1Info) #1");
  } else {
    addOwnChild(device, phy1);
  }
  // A zero second address means there is no second PHY to add. The first PHY is added whatever its
  // address, once the query has succeeded.
  if (sasAddress2 == 0) return;
  auto* phy2 = new (std::nothrow) QelSASPhy(&second);
  if (phy2 == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__, "*** Resource Error: new QelSASPhy(&rezSasPhy2Info) #2");
    return;
  }
  addOwnChild(device, phy2);
}

int QelPhysicalDeviceAttach::GetEnumSpeedFromRezSpeed(unsigned long mbps) {
  const unsigned long channelSpeed = channel != nullptr ? static_cast<unsigned long>(channel->getTransferSpeed()) : 0;
  // The channel's speed value selects a family of results, and the rate selects the step within
  // it. A missing channel counts as 0 and lands in this SCSI family, where a rate of 160 gives 6
  // and 320 gives 7.
  if (channelSpeed <= 99) {
    if (device != nullptr) device->setInterfaceType(CHANNEL_TYPE_SCSI);
    if (mbps <= 9) return 1;
    if (mbps <= 19) return 2;
    if (mbps <= 39) return 3;
    if (mbps <= 79) return 4;
    if (mbps <= 159) return 5;
    return mbps < 320 ? 6 : 7;
  }
  if (channelSpeed <= 199) {
    if (device != nullptr) device->setInterfaceType(EnumChannelType(2));
    if (mbps <= 65) return 100;
    if (mbps <= 99) return 101;
    return mbps < 133 ? 102 : 103;
  }
  if (channelSpeed <= 299) {
    if (device != nullptr) device->setInterfaceType(EnumChannelType(3));
    if (mbps <= 199) return 200;
    if (mbps <= 399) return 201;
    return mbps < 1000 ? 202 : 203;
  }
  // Shared by the SATA and SAS results below: the steps begin at 0, 300, 600 and 1200, so a rate
  // of 600 is step 2.
  const int step = mbps <= 299 ? 0 : mbps <= 599 ? 1 : mbps < 1200 ? 2 : 3;
  if (channelSpeed <= 399) {
    if (device != nullptr) device->setInterfaceType(CHANNEL_TYPE_SATA);
    return 300 + step;
  }
  // A SATA drive can sit on a SAS channel, so the record's device type decides here: a rate of 600
  // gives 302 for such a drive and 402 for any other. The record must therefore be stored before
  // this method is called.
  const bool sataOnSas = recordWord(PDA_STORAGE_DEVICE_TYPE) == kSasStorageDeviceSata;
  if (device != nullptr) device->setInterfaceType(sataOnSas ? CHANNEL_TYPE_SATA : CHANNEL_TYPE_SAS);
  return (sataOnSas ? 300 : 400) + step;
}

void QelPhysicalDeviceAttach::writeTo(Writer* w) const {
  Serializable::writeTo(w);
  const unsigned char* r = deviceRecord.bytes;
  w->writeUInt("rezStdDevType", recordU32(r, PDA_STANDARD_INFO));
  w->writeInt("rezDevSubType", static_cast<int>(recordU32(r, PDA_SUBTYPE)));
  w->writeU64("rezNumBlocks", twoHalves(deviceRecord, PDA_BLOCKS_LOW, PDA_BLOCKS_HIGH));
  w->writeUInt("rezBytesPerBlock", recordU32(r, PDA_BYTES_PER_BLOCK));
  w->writeU64("rezMaxUsableBlocks", twoHalves(deviceRecord, PDA_MAX_USABLE_LOW, PDA_MAX_USABLE_HIGH));
  w->writeU64("rezNumUsableBlocks", twoHalves(deviceRecord, PDA_USABLE_LOW, PDA_USABLE_HIGH));
  w->writeUInt("rezNegotiatedSpeedInMbps", recordU32(r, PDA_SPEED));
  w->writeInt("rezNegotiatedBusType", static_cast<int>(recordU32(r, PDA_BUS_TYPE)));
  w->writeInt("rezDiskCacheSetting", static_cast<int>(recordU32(r, PDA_DISK_CACHE)));
  w->writeU64("rezFingerprint", recordU64(r, PDA_FINGERPRINT));
  w->writeBool("rezIsBlinking", recordU32(r, PDA_BLINKING) != 0);
  w->writeBool("rezRemovableMedia", recordU32(r, PDA_REMOVABLE) != 0);
  w->writeUInt("rezFailoverSpaceUsage", recordU32(r, PDA_FAILOVER_USAGE));
  w->writeInt("rezStorageDeviceClass", static_cast<int>(recordU32(r, PDA_DEVICE_CLASS)));
  w->writeInt("rezStorageDeviceUsage", static_cast<int>(recordU32(r, PDA_USAGE)));
  w->writeUInt("rezUnsupportedDeviceReason", recordU32(r, PDA_UNSUPPORTED_REASON));
  // The raw slot and the NVSRAM index are single neighbouring bytes, at 360 and 361. Reading
  // either as a word would mix in the bytes that follow.
  w->writeUInt("rezRawSlotNumber", r[PDA_RAW_SLOT]);
  w->writeUInt("rezEnclNvsramIndex", r[PDA_ENCL_NVSRAM_INDEX]);
  w->writeInt("rezStorageDeviceType", static_cast<int>(recordU32(r, PDA_STORAGE_DEVICE_TYPE)));
  w->writeBool("rezIsCandidateSpare", recordU32(r, PDA_CANDIDATE_SPARE) != 0);
  w->writeBool("rezTaskInProgress", recordU32(r, PDA_TASK_IN_PROGRESS) != 0);
  w->writeBool("rezSharedBus", recordU32(r, PDA_SHARED_BUS) != 0);
  w->writeBool("rezAdapterManaged", recordU32(r, PDA_ADAPTER_MANAGED) != 0);
  // Without a SMART record these elements are absent rather than written as zero.
  if (smart != nullptr) {
    w->writeUInt("rezSmartMRIE", smart->reportingMethod);
    w->writeBool("rezSmartEnabled", smart->valid != 0);
    w->writeBool("rezSmartPerf", smart->performance != 0);
    w->writeBool("rezSmartTestError", smart->test != 0);
    w->writeBool("rezSmartDisableException", smart->exceptionsDisabled != 0);
    w->writeBool("rezSmartLogError", smart->logErrors != 0);
    w->writeUInt("rezSmartErrorCount", smart->deviceStatus);
    w->writeUInt("rezSmartIntervalTimer", smart->intervalTimer);
    w->writeUInt("rezSmartRCount", smart->reportCount);
  }
  w->writeULong("rezEnclosureId", enclosureId);
  w->writeULong("rezSafteSlotNum", safteSlotNum);
  w->writeULong("rezSlotNum", slotNum);
  // Writes only whether an element is set, since its address would mean nothing to a reader.
  w->writeString("pSesElement", sesElement != nullptr ? "valid" : "null");
}

// The parent must be this attachment's own device, as it is in the calls above, because
// removeOwnChildren searches only that device's children.
void QelPhysicalDeviceAttach::addOwnChild(RaidObject* parent, RaidObject* child) {
  parent->addChild(child);
  ownChildren.push_back(child);
}

void QelPhysicalDeviceAttach::removeOwnChildren() {
  // Only what is still the device's child is removed: the tree may have
  // dropped a chunk or PHY since.
  for (RaidObject* child : ownChildren) {
    // The search compares addresses without following the remembered pointer, which may belong to
    // an object the tree has already deleted.
    auto& children = device->children;
    if (std::find(children.begin(), children.end(), child) != children.end()) device->deleteChild(child);
  }
  // Entries that were not found are forgotten as well, so the next refresh starts with an empty
  // list.
  ownChildren.clear();
}

STOR_NAMESPACE_END
