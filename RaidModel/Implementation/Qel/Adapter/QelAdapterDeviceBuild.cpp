// The tree build's device steps: the walk over the controller's physical
// devices (one object and attachment each, under its channel), the global
// spares (with dead placeholders for spares that are gone) and the dedicated
// spares of each logical drive.

#include <algorithm>
#include <cstring>
#include <new>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Implementation/Qel/Devices/QelShownDevice.h"
#include "RaidModel/Implementation/Qel/Adapter/QelTreeBuild.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/exports/devices/RezSmartDeviceInfo.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

// Builds the physical part of the object tree in passes that share one TreeBuild. readDevices
// steps through the controller's device list and gives each record to addDevice, which picks a
// class by peripheral type and hangs the object under the channel of its bus; the channel, SAF-TE
// and SES-2 lists must be filled by then. The spare passes look drives up in the finished tree, so
// they come after the walk. readGlobalSpares must precede readDedicatedSpares, because it sizes
// the shared spare list and sets the count that the second pass adds to.
STOR_NAMESPACE_BEGIN

namespace {

// Failed device reads retried in one build; the next one ends the walk.
constexpr unsigned kDeviceReadRetries = 1023;

// These are the SCSI peripheral device type codes, compared directly with the type word of the
// device record. A type not listed here takes the default branch in addDevice.
enum : unsigned {
  kPeripheralDisk = 0,
  kPeripheralTape = 1,
  kPeripheralProcessor = 3,
  kPeripheralOptical = 5,
  kPeripheralEnclosureServices = 13
};

constexpr EnumPhysicalDeviceState kDeviceStateHotSpare = EnumPhysicalDeviceState(4);
constexpr EnumPhysicalDeviceState kDeviceStateLeftAlone = EnumPhysicalDeviceState(2);
constexpr EnumSpareType kSpareTypeGlobal = EnumSpareType(1);

uint32_t deviceWord(const REZ_STORAGE_DEVICE_INFO& info, size_t offset) { return recordU32(info.bytes, offset); }

// The record side is taken as 64-bit values so that a wider address field is compared whole
// instead of being cut to 32 bits first.
bool sameAddress(uint64_t bus, uint64_t target, uint64_t lun, uint32_t b, uint32_t t, uint32_t l) {
  return bus == b && target == t && lun == l;
}

}  // namespace

// Returns false only when addDevice could not place a device. Running out of retries or catching
// an exception still returns true, so the build goes on with the devices found so far; running out
// of retries also leaves an error in ret.
bool QelAdapter::readDevices(TreeBuild& build, Ret& ret) {
  QelTracePrintf("%s", "--- GET PHYSICAL DEVICES ---");
  try {
    REZ_STORAGE_DEVICE_INFO info;
    REZ_STORAGE_DEVICE previous{};
    bool first = true;
    unsigned failures = 0;
    for (;;) {
      // Cleared on each round so that no field of the preceding device can show through in a
      // record that is only partly filled.
      memset(&info, 0, sizeof info);
      // The device from the last good read serves as the cursor: a null pointer asks for the first
      // device, and the copied identity asks for the one after it.
      const unsigned status = RezGetStorageDeviceInfo(hAdapter, 1, first ? nullptr : &previous, &info);
      if (status == REZ_STS_NO_MORE_DEVICES) return true;
      if (status != REZ_STS_SUCCESS) {
        // Failures are counted over the whole walk and a good read does not reset the count.
        // Failures 1 to 1023 are retried; number 1024 ends the walk.
        if (++failures > kDeviceReadRetries) {
          QEL_API_ERROR(ret, "RezGetStorageDeviceInfo() != REZ_STS_NO_MORE_DEVICES", status);
          return true;
        }
        QEL_API_ERROR(ret, "Moving to next device.  RezGetStorageDeviceInfo() != REZ_STS_NO_MORE_DEVICES", status);
        // The cursor has not moved, so the retry asks for the same position again.
        continue;
      }
      // Must happen before the next read, since info is wiped at the top of the loop and the
      // cursor would be lost with it.
      memcpy(&previous, info.bytes + SDI_DEVICE, sizeof previous);
      first = false;
      if (!addDevice(build, info, ret)) return false;
    }
  } catch (...) {
    QelErrorPrintf(__FILE__, __LINE__, "Problem in QelAdapter::buildChildren - RezGetStorageDeviceInfo");
  }
  return true;
}

// Chooses the class by peripheral type, then does the shared work once after the switch: null
// check, insertion under the channel, attachment. Each branch sets missingText next to its
// allocation so that the shared check can name what failed. A false return ends the walk in
// readDevices.
bool QelAdapter::addDevice(TreeBuild& build, const REZ_STORAGE_DEVICE_INFO& info, Ret& ret) {
  const uint32_t bus = deviceWord(info, 8), target = deviceWord(info, 12), lun = deviceWord(info, 16);
  Channel* channel = channelForBus(build.channels, bus, ret);
  if (channel == nullptr) return false;
  // The LUN sits above the low 16 bits and the target below, so units of one target get different
  // ids: target 5 with LUN 0 gives 5, with LUN 1 it gives 65541.
  const unsigned long id = (static_cast<unsigned long>(lun) << 16) | target;
  const unsigned type = deviceWord(info, SDI_PERIPHERAL_TYPE);
  PhysicalDevice* device = nullptr;
  const char* missingText = nullptr;
  REZ_SMART_DATA smart;
  memset(&smart, 0, sizeof smart);
  bool smartRead = false;
  switch (type) {
    case kPeripheralDisk:
      // A disk type with removable media becomes a QelOtherDevice, so it gets no capacity and no
      // SMART read.
      if (deviceWord(info, SDI_REMOVABLE) != 0) {
        device = new (std::nothrow) QelOtherDevice(this, channel, id, EnumPhysicalDeviceType(kPeripheralDisk));
        missingText = "new QelOtherDevice() - HARD_DRIVE (removable media)";
        break;
      }
      // The capacity arrives as two 32-bit words. The high one is widened before the shift,
      // otherwise its bits would be lost: high 1 and low 0 give 4294967296.
      device = new (std::nothrow) QelHardDrive(
          this, channel, id,
          (static_cast<unsigned long long>(deviceWord(info, SDI_CAPACITY_HIGH)) << 32) | deviceWord(info, SDI_CAPACITY_LOW));
      missingText = "new QelHardDrive()";
      if (device != nullptr) {
        // A failed SMART read is not an error. smartRead stays false and the attachment below gets
        // a null pointer instead of a zeroed record.
        smartRead = RezGetSmartDeviceInfo(hAdapter, 0, reinterpret_cast<const REZ_STORAGE_DEVICE*>(info.bytes + SDI_DEVICE),
                                          &smart) == REZ_STS_SUCCESS;
      }
      break;
    case kPeripheralTape:
      device = new (std::nothrow) QelTapeDrive(this, channel, id);
      missingText = "new QelTapeDrive()";
      break;
    case kPeripheralProcessor: {
      // A record an enclosure already took is not handed out twice.
      auto match = std::find_if(build.safteList.begin(), build.safteList.end(), [&](const RezEnclosureInfo* r) {
        return r->taken == 0 && sameAddress(recordU32(r->config, SAFTE_BUS), recordU32(r->config, SAFTE_TARGET),
                                            recordU32(r->config, SAFTE_LUN), bus, target, lun);
      });
      if (match != build.safteList.end()) {
        device = new (std::nothrow) QelEnclosure(*match, this, channel, id);
        missingText = "new QelEnclosure()";
        break;
      }
      QelErrorPrintf(__FILE__, __LINE__,
                     "Could not find a SAFTE enclosure to match processor device.  Creating new QelOtherDevice.");
      device = new (std::nothrow) QelOtherDevice(this, channel, id, EnumPhysicalDeviceType(kPeripheralProcessor));
      missingText = "new QelOtherDevice() - Processor device";
      break;
    }
    case kPeripheralOptical:
      device = new (std::nothrow) QelCDROMDrive(this, channel, id);
      missingText = "new QelCDROMDrive()";
      break;
    case kPeripheralEnclosureServices: {
      auto match = std::find_if(build.sesList.begin(), build.sesList.end(), [&](const RezSes2EnumInfo& r) {
        return sameAddress(r.bus, r.target, r.lun, bus, target, lun);
      });
      if (match != build.sesList.end()) {
        auto* enclosure = new (std::nothrow) QelSES2EnclosureDevice(this, channel, id, match->enclosureIndex);
        // Ties the enumeration entry to its tree object, so code that later holds the list entry
        // can reach the device. The pointer is null if the allocation failed, and the check after
        // the switch then ends the walk.
        match->device = enclosure;
        device = enclosure;
        missingText = "new QelSES2EnclosureDevice()";
        break;
      }
      QelErrorPrintf(__FILE__, __LINE__,
                     "Could not find a SES-2 enclosure to match device type 13.  Creating new QelOtherDevice.");
      device =
          new (std::nothrow) QelOtherDevice(this, channel, id, EnumPhysicalDeviceType(kPeripheralEnclosureServices));
      missingText = "new QelOtherDevice() - SES-2";
      break;
    }
    default:
      device = new (std::nothrow) QelOtherDevice(this, channel, id, GetDeviceTypeFromRez(type));
      missingText = "new QelOtherDevice() - unknown device type";
      break;
  }
  if (device == nullptr) {
    QEL_RESOURCE_ERROR(ret, missingText);
    return false;
  }
  channel->addChild(device);
  if (new (std::nothrow) QelPhysicalDeviceAttach(channel, device, &info, smartRead ? &smart : nullptr) == nullptr) {
    QEL_BUSY(ret, "QelAdapter::buildChildern() - new QelPhysicalDeviceAttach(pChannel, pDevice, &rezDeviceInfo, pSmart)");
    return false;
  }
  return true;
}

uint32_t QelAdapter::spareListRoom() const {
  // A 16-bit count holds every drive a controller addresses.
  constexpr uint32_t kMostListedSpares = 0xFFFF;
  // A maximum of 70000 is cut to 65535; a maximum of 24 stays 24.
  return std::min(maxGlobalSpares, kMostListedSpares);
}

void QelAdapter::readGlobalSpares(TreeBuild& build, Ret& ret) {
  QelTracePrintf("%s", "--- GET GLOBAL SPARES ---");
  // Sized even if the call below fails, because readDedicatedSpares uses the same list and takes
  // its capacity from this size.
  build.spares.assign(spareListRoom(), REZ_STORAGE_DEVICE{});
  // Goes in as the room in the list and comes back as the number of spares reported.
  unsigned int count = static_cast<unsigned int>(build.spares.size());
  const unsigned status = RezFailoverSpace(hAdapter, nullptr, REZ_FO_LIST_GLOBAL, &count, build.spares.data());
  if (status != REZ_STS_SUCCESS) {
    QEL_API_ERROR(ret, "RezFailoverSpace(x,x,REZ_FF_GET_GLOBAL_SPARE,x,x)", status);
    return;
  }
  if (count == 0) return;
  // Stores the reported number, even where it exceeds the entries that can be read below.
  globalSpareCount = count;
  // Only the entries the array holds are read, whatever count says.
  const size_t entries = std::min<size_t>(count, build.spares.size());
  for (size_t i = 0; i < entries; ++i) {
    const REZ_STORAGE_DEVICE& entry = build.spares[i];
    if (HardDrive* drive = getHardDriveFromRez(this, &entry)) {
      // A drive in the left-alone state keeps that state but is still marked as a global spare on
      // the next line.
      if (drive->getState() != kDeviceStateLeftAlone) drive->setStateProperty(kDeviceStateHotSpare);
      drive->setSpareTypeProperty(kSpareTypeGlobal);
      continue;
    }
    // The spare is configured but has no drive object in the tree, so a dead drive is added at its
    // bus and target to keep it visible.
    Addr address(getAddr2().getAdapterID());
    address.setChannelID(entry.word[REZ_DEVICE_BUS]);
    address.setDeviceID(entry.word[REZ_DEVICE_TARGET]);
    if (HardDrive* placeholder = addDeadHardDrive(this, address)) placeholder->setSpareTypeProperty(kSpareTypeGlobal);
  }
}

void QelAdapter::readDedicatedSpares(TreeBuild& build, Ret& ret) {
  QelTracePrintf("%s", "--- GET DEDICATED SPARES ---");
  for (QelBasicLogicalDrive* drive : build.logicalDrives) {
    const QelLogicalDriveInfo* info = drive->getInfo();
    if (info == nullptr) continue;
    // The destination half of a migration asks for the migrating container.
    const size_t at = info->u32(CI_MORPH_ROLE) == kMorphRoleDestination ? CI_MORPH_CONTAINER : CI_NUMBER;
    tag_REZ_CONTAINER container{info->u32(at), info->u32(at + 4), info->u32(at + 8)};
    // Reset for each drive, because the preceding call overwrote it with its own result.
    unsigned int count = static_cast<unsigned int>(build.spares.size());
    const unsigned status = RezFailoverSpace(hAdapter, &container, REZ_FO_LIST_DEDICATED, &count, build.spares.data());
    if (status != REZ_STS_SUCCESS) {
      QEL_API_ERROR(ret, "RezFailoverSpace(x,x,REZ_FF_GETFAILOVER,x,x)", status);
      continue;
    }
    // Adds to the global figure: 2 global spares and two logical drives reporting 1 and 3 give 6.
    globalSpareCount += count;
    const size_t entries = std::min<size_t>(count, build.spares.size());
    for (size_t i = 0; i < entries; ++i) {
      // A spare without a drive object is skipped here; unlike the global pass, no placeholder is
      // made. A drive listed for several logical drives is assigned to each of them.
      if (HardDrive* spare = getHardDriveFromRez(this, &build.spares[i])) spare->addAssignedLogical(drive);
    }
  }
}

STOR_NAMESPACE_END
