// Refreshes of parts of a built tree without building it again: one physical
// device with its spare relations, one logical drive's container record, and
// the cache and power settings of the drives the controller exposes in HBA
// mode. All three read through the controller's read-only handle.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/exports/devices/RezSmartDeviceInfo.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kDriveSpare = 4;
constexpr int kDriveHbaExposed = 11;
constexpr EnumSpareType kGlobalSpareType = EnumSpareType(1);
constexpr uint32_t kDirectAccess = 0;
constexpr unsigned int kEndOfContainers = 17;
constexpr const char* kNoDriveTrace = "updatePhysicalDeviceProperties():hardDrive object is NULL";

// The device an update names, at the bus and target its record gives back.
struct UpdatedDevice {
  STORID_T bus;
  STORID_T target;
  bool is(const HardDrive* drive) const {
    return drive != nullptr && drive->getAddr2().channelID == bus && drive->getAddr2().deviceID == target;
  }
};

Addr addressOfDevice(const Adapter& adapter, STORID_T channel, STORID_T device) {
  Addr address(adapter.getAddr2().getAdapterID());
  address.setChannelID(channel);
  address.setDeviceID(device);
  return address;
}

Channel* channelOfBus(const QelAdapter& adapter, uint32_t bus) {
  std::vector<RaidObject*> channels;
  adapter.getChildren(channels, "Channel", false, true);
  for (RaidObject* node : channels) {
    if (node->getAddr2().channelID == bus) return static_cast<Channel*>(node);
  }
  return nullptr;
}

// A drive that a dedicated-spare listing names gets the spare marks, also
// when it was linked to the logical drive before (its refreshed properties
// replaced the marks then).
void markDedicatedSpare(HardDrive& drive, LogicalDrive* logical) {
  drive.addAssignedLogical(logical);
  const int state = drive.getState();
  if (state != kDriveDead && state != 5 && state != 6) drive.setStateProperty(EnumPhysicalDeviceState(kDriveSpare));
  drive.setSpareTypeProperty(SPARE_TYPE_DEDICATED);
}

// The container a dedicated-spare query names: a migration's destination
// asks with the container that migrates.
tag_REZ_CONTAINER spareQueryContainer(const QelLogicalDriveInfo& info) {
  if (info.u32(CI_MORPH_ROLE) != kMorphRoleDestination) return info.containerRef();
  return tag_REZ_CONTAINER{info.u32(CI_MORPH_CONTAINER), info.u32(CI_MORPH_CONTAINER + 4),
                           info.u32(CI_MORPH_CONTAINER + 8)};
}

// The device's fresh properties go into the drive the tree holds at its
// address; a drive the tree does not hold is not added. False when the
// update ends here (-3).
bool refreshHardDrive(QelAdapter& adapter, Channel* channel, const REZ_STORAGE_DEVICE_INFO& info, Ret& ret) {
  const uint32_t bus = recordU32(info.bytes, 8);
  const uint32_t target = recordU32(info.bytes, 12);
  const uint32_t lun = recordU32(info.bytes, 16);
  const uint64_t capacity = static_cast<uint64_t>(recordU32(info.bytes, SDI_CAPACITY_LOW)) |
                            (static_cast<uint64_t>(recordU32(info.bytes, SDI_CAPACITY_HIGH)) << 32);
  std::unique_ptr<QelHardDrive> fresh(new (std::nothrow) QelHardDrive(
      &adapter, channel, (static_cast<unsigned long>(lun) << 16) | target, capacity));
  if (!fresh) {
    QEL_RESOURCE_ERROR(ret, "new QelHardDrive()");
    return false;
  }
  REZ_SMART_DATA smart{};
  const auto* named = reinterpret_cast<const REZ_STORAGE_DEVICE*>(info.bytes + SDI_DEVICE);
  const bool haveSmart = RezGetSmartDeviceInfo(adapter.getHandle(), 0, named, &smart) == REZ_STS_SUCCESS;
  RaidObject* existing = adapter.getObject(addressOfDevice(adapter, bus, target));
  auto* attach = new (std::nothrow) QelPhysicalDeviceAttach(channel, fresh.get(), &info, haveSmart ? &smart : nullptr);
  if (attach == nullptr) {
    QEL_RESOURCE_ERROR(ret, "new QelPhysicalDeviceAttach()");
    return false;
  }
  if (existing == nullptr || !existing->isInstanceOf("HardDrive")) {
    QelTracePrintf("%s", kNoDriveTrace);
    fresh->deleteAllChildren();
    return true;
  }
  auto* drive = static_cast<HardDrive*>(existing);
  // Where the enclosures put the drive stays: an update does not map the
  // enclosure slots again.
  const unsigned long enclosure = drive->getEnclosureID();
  const unsigned long slot = drive->getSlotID();
  *drive = *fresh;
  drive->setEnclosureID(enclosure);
  drive->setSlotID(slot);
  if (drive->isInstanceOf("QelHardDrive")) {
    auto* qel = static_cast<QelHardDrive*>(drive);
    qel->numUsableBlocks = fresh->numUsableBlocks;
    qel->scsiID = fresh->scsiID;
    qel->scsiLUN = fresh->scsiLUN;
    qel->scsiDeviceType = fresh->scsiDeviceType;
    qel->clusterState = fresh->clusterState;
    qel->disksetID = fresh->disksetID;
  }
  attach->moveTo(drive);
  fresh->deleteAllChildren();
  return true;
}

void refreshGlobalSpares(QelAdapter& adapter, const UpdatedDevice& updated, Ret& ret) {
  QelTracePrintf("--- GET GLOBAL SPARES ---");
  std::vector<REZ_STORAGE_DEVICE> spares(adapter.spareListRoom());
  unsigned int count = static_cast<unsigned int>(spares.size());
  const unsigned int status = RezFailoverSpace(adapter.getHandle(), nullptr, REZ_FO_LIST_GLOBAL, &count, spares.data());
  if (status != REZ_STS_SUCCESS) {
    QEL_API_ERROR(ret, "RezFailoverSpace(x,x,REZ_FF_GET_GLOBAL_SPARE,x,x)", status);
    return;
  }
  count = std::min<unsigned int>(count, static_cast<unsigned int>(spares.size()));
  for (unsigned int i = 0; i < count; ++i) {
    const REZ_STORAGE_DEVICE& entry = spares[i];
    // A placeholder that an earlier build or update made sits at the bus
    // and target alone: it is found again, not made twice.
    Addr at = addressOfDevice(adapter, entry.word[REZ_DEVICE_BUS], entry.word[REZ_DEVICE_TARGET]);
    HardDrive* drive = getHardDriveFromRez(&adapter, &entry);
    if (drive == nullptr) {
      RaidObject* earlier = adapter.getChild(at, true);
      if (earlier != nullptr && earlier->isInstanceOf("HardDrive")) drive = static_cast<HardDrive*>(earlier);
    }
    if (drive == nullptr) {
      HardDrive* placeholder = addDeadHardDrive(&adapter, at);
      if (placeholder == nullptr) {
        QelTracePrintf("%s", kNoDriveTrace);
      } else {
        placeholder->setSpareTypeProperty(kGlobalSpareType);
      }
      continue;
    }
    if (!updated.is(drive)) continue;
    if (drive->getState() != kDriveDead) drive->setStateProperty(EnumPhysicalDeviceState(kDriveSpare));
    drive->setSpareTypeProperty(kGlobalSpareType);
  }
}

void refreshDedicatedSpares(QelAdapter& adapter, const UpdatedDevice& updated, Ret& ret) {
  QelTracePrintf("--- GET DEDICATED SPARES ---");
  std::vector<REZ_STORAGE_DEVICE> spares(adapter.spareListRoom());
  FilterCollection logicals(&adapter);
  logicals.apply("QelBasicLogicalDrive", false);
  for (unsigned long i = 0; i < logicals.size(); ++i) {
    auto* logical = static_cast<QelBasicLogicalDrive*>(logicals.elementAt(static_cast<int>(i)));
    if (logical == nullptr || logical->getInfo() == nullptr) {
      QelTracePrintf("updatePhysicalDeviceProperties():logical object is not found");
      continue;
    }
    tag_REZ_CONTAINER container = spareQueryContainer(*logical->getInfo());
    unsigned int count = static_cast<unsigned int>(spares.size());
    const unsigned int status =
        RezFailoverSpace(adapter.getHandle(), &container, REZ_FO_LIST_DEDICATED, &count, spares.data());
    if (status != REZ_STS_SUCCESS) {
      QEL_API_ERROR(ret, "RezFailoverSpace(x,x,REZ_FF_GETFAILOVER,x,x)", status);
      continue;
    }
    count = std::min<unsigned int>(count, static_cast<unsigned int>(spares.size()));
    for (unsigned int k = 0; k < count; ++k) {
      HardDrive* drive = getHardDriveFromRez(&adapter, &spares[k]);
      if (updated.is(drive)) markDedicatedSpare(*drive, logical);
    }
  }
}

// The container's cache parameters and cache mode; a mode that cannot be
// read is taken to be the parameters.
void readContainerCaches(void* handle, const REZ_CONTAINER_INFO_EXTND& record, tag_REZ_CONTAINER_PARAMS& params,
                         tag_REZ_CONTAINER_PARAMS& mode, Ret& ret) {
  const auto* container = reinterpret_cast<const tag_REZ_CONTAINER*>(record.bytes);
  unsigned int words[2] = {};
  unsigned int status = RezContainerGetCacheParams(handle, container, words, recordU32(record.bytes, LDI_BLOCK_SIZE));
  if (status != REZ_STS_SUCCESS) QEL_API_ERROR(ret, "RezContainerGetCacheParams()", status);
  params.readFlags = words[0];
  params.writeFlags = words[1];
  status = RezContainerGetCacheMode(handle, container, words);
  if (status != REZ_STS_SUCCESS) {
    QEL_API_ERROR(ret, "RezContainerGetCacheMode()", status);
    mode = params;
  } else {
    mode.readFlags = words[0];
    mode.writeFlags = words[1];
  }
  QelTracePrintf("ctr:%d  cacheParams r:%x  w:%x   cacheMode r:%x  w:%x", static_cast<int>(recordU32(record.bytes, 0)),
                 params.readFlags, params.writeFlags, mode.readFlags, mode.writeFlags);
}

}  // namespace

Ret QelAdapter::updatePhysicalDeviceProperties(Addr& address) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::updatePhysicalDeviceProperties()");
  Ret ret(RETURN_SUCCESS);
  try {
    REZ_STORAGE_DEVICE device{};
    device.word[REZ_DEVICE_BUS] = static_cast<uint32_t>(address.getChannelID());
    device.word[REZ_DEVICE_TARGET] = static_cast<uint32_t>(address.getDeviceID() & 0xFFFF);
    device.word[REZ_DEVICE_LUN] = static_cast<uint32_t>((address.getDeviceID() >> 16) & 0xFF);
    REZ_STORAGE_DEVICE_INFO info{};
    const unsigned int status = RezGetPhysicalDeviceInfo(hAdapter, &device, &info);
    const UpdatedDevice updated{device.word[REZ_DEVICE_BUS], device.word[REZ_DEVICE_TARGET]};
    Channel* channel = channelOfBus(*this, recordU32(info.bytes, 8));
    if (status != REZ_STS_SUCCESS) {
      // A device the controller cannot describe keeps what the tree knows.
      QEL_API_ERROR(ret, "RezGetPhysicalDeviceInfo()", status);
    } else if (recordU32(info.bytes, SDI_PERIPHERAL_TYPE) != kDirectAccess ||
               recordU32(info.bytes, SDI_REMOVABLE) != 0 || channel == nullptr) {
      QelTracePrintf("%s", kNoDriveTrace);
    } else if (!refreshHardDrive(*this, channel, info, ret)) {
      return ret;
    }
    refreshGlobalSpares(*this, updated, ret);
    refreshDedicatedSpares(*this, updated, ret);
  } catch (const std::bad_alloc&) {
    QEL_RESOURCE_ERROR(ret, "a buffer for the controller's records");
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelAdapter::updateLogicalDeviceProperties(Addr& address) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::updateLogicalDeviceProperties()");
  Ret ret(RETURN_SUCCESS);
  try {
    std::vector<unsigned char> bytes(CI_FULL_SIZE, 0);
    auto* record = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(bytes.data());
    const tag_REZ_CONTAINER container{static_cast<unsigned int>(address.getLogicalDriveID()), 0, 0};
    QelTracePrintf("--- GET QelLogicalDriveInfo STRUCTURES ---");
    const unsigned int status =
        RezGetContainerInfo2(hAdapter, 0, &container, record, static_cast<unsigned int>(bytes.size()));
    // A failed read leaves nothing worth keeping in the buffer.
    if (status != REZ_STS_SUCCESS) {
      if (status != kEndOfContainers) QEL_API_ERROR(ret, "RezGetContainerInfo2()", status);
      return ret;
    }
    tag_REZ_CONTAINER_PARAMS params{};
    tag_REZ_CONTAINER_PARAMS mode{};
    readContainerCaches(hAdapter, *record, params, mode, ret);

    // The record the tree holds for the container is refreshed in place, so
    // that the logical drive, the lookups and the drives it is a member of
    // all see the new one; a container the tree does not know yet joins the
    // list.
    QelLogicalDriveInfo* existing = getLogicalInfoByContainerNum(recordU32(record->bytes, 0));
    if (existing != nullptr) {
      existing->setRezInfo(bytes.data(), bytes.size(), &params, &mode);
      return ret;
    }
    auto* info = new (std::nothrow) QelLogicalDriveInfo(bytes.data(), bytes.size(), &params, &mode);
    if (info == nullptr) {
      QEL_RESOURCE_ERROR(ret, "new QelLogicalDriveInfo()");
      return ret;
    }
    ldInfoList.push_back(info);
  } catch (const std::bad_alloc&) {
    QEL_RESOURCE_ERROR(ret, "a buffer for the controller's records");
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelAdapter::updatePallexDeviceProperties() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::updatePallexDeviceProperties()");
  try {
    FilterCollection drives(this);
    drives.apply("HardDrive", false);
    for (unsigned long i = 0; i < drives.size(); ++i) {
      auto* drive = static_cast<HardDrive*>(drives.elementAt(static_cast<int>(i)));
      if (drive == nullptr) {
        QelTracePrintf("updatePallexDeviceProperties():hardDrive object is NULL");
        continue;
      }
      if (drive->getState() != kDriveHbaExposed || !drive->isInstanceOf("QelHardDrive")) continue;
      auto* qel = static_cast<QelHardDrive*>(drive);
      qel->GetWriteCacheSetting();
      qel->getSCSIPowerManagementState();
    }
  } catch (...) {
    QelTracePrintf("Problem in QelAdapter::updatePallexDeviceProperties()");
  }
  return Ret(RETURN_SUCCESS);
}

STOR_NAMESPACE_END
