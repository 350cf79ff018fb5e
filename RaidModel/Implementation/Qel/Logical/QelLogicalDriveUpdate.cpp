// Derives a logical drive's visible state from its container record: name,
// dates, ids, power management, stripe size, the host disk's partitions and
// mount point, caches, SSD cache, snapshot and the state corrections.

#include <string.h>

#include "RaidLib/Util/Progress.h"
#include "RaidModel/Implementation/Qel/Logical/HostDiskPartitions.h"
#include "RaidModel/Implementation/Qel/Logical/HostMountPoint.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kFlagCopyback = 1u << 3;
constexpr uint32_t kFlagBackupMode = 1u << 4;
constexpr uint32_t kFlagBackupComplete = 1u << 5;
constexpr uint32_t kFlagPartitionReported = 0x200;
constexpr uint32_t kFlagHasPartitions = 0x400;
constexpr uint32_t kFlagPartitionUndetermined = 0x800;
constexpr uint32_t kFlagSubState7 = 0x1000;
constexpr uint32_t kPmEnabled = 1;
constexpr uint32_t kPmStateValid = 2;
// One byte each except the two-byte year, which makes 7. The eighth byte, the creation method, is
// left out, so a snapshot keeps its own.
constexpr size_t kCreationFields = 7;  // month, day, year (16 bits), hour, minute, second

bool isSnapshotType(uint32_t type) { return type == 5 || type == 6; }
bool isMirrorCopyType(uint32_t type) { return type == 26 || type == 50; }
int onOff(uint32_t word) { return word != 0 ? 2 : 1; }
bool hasFeature(QelAdapter* adapter, int feature) {
  return adapter != nullptr && adapter->getFeature(FeatureEnum(feature)) != 0;
}

// Converts bytes to KB and accepts only powers of two from 2 to 1024; anything else gives 1. For
// example, 65536 gives 64, while 49152 (48 KB) and 0 both give 1.
EnumStripeSize stripeFrom(uint32_t chunkBytes) {
  const uint32_t s = chunkBytes / 1024;
  for (uint32_t valid = 2; valid <= 1024; valid *= 2) {
    if (s == valid) return EnumStripeSize(s);
  }
  return EnumStripeSize(1);
}

void copyText(const std::unique_ptr<char[]>& field, size_t size, const std::string& text) {
  if (!field) return;
  // strncpy adds no terminator when the text fills the space, so the last byte is set separately.
  strncpy(field.get(), text.c_str(), size - 1);
  field[size - 1] = '\0';
}

// Performs one refresh of a drive from its record. It keeps references to both and lives only for
// the call. The steps also write to the record, so later steps can depend on what earlier ones put
// there.
class Updater {
 public:
  Updater(QelLogicalDriveInfo& info, QelBasicLogicalDrive& drive)
      : r_(info), d_(drive), adapter_(drive.getQelAdapter()) {}

  void run() {
    // Must come first: it may replace the label, creation date and flags that the following steps
    // read.
    copySnapshotSource();
    names();
    powerManagement();
    stripe();
    // Worked out once, as both host lookups below depend on it.
    const bool down = poweredDown();
    partitions(down);
    mountPoint(down);
    driveLetter();
    caches();
    ssdCache();
    snapshot();
    // Must follow snapshot(), which may change the quick-init word tested here. Being last, it
    // also has the final say on the sub-state.
    corrections();
  }

 private:
  uint32_t u32(size_t at) const { return r_.u32(at); }
  uint32_t type() const { return u32(CI_TYPE); }
  uint32_t flags() const { return u32(LDI_FLAGS); }
  const std::vector<QelLogicalDriveInfo*>& components() const { return d_.secondLevel; }

  // A snapshot (type 5 or 6) shows the label and creation date of the container named by its first
  // member. If that container isn't found, the record keeps its own values.
  void copySnapshotSource() {
    if (components().empty() || !isSnapshotType(type()) || adapter_ == nullptr || r_.componentCount() == 0) return;
    const QelLogicalDriveInfo* source = adapter_->getLogicalInfoByContainerNum(recordU32(r_.component(0), 0));
    if (source == nullptr) return;
    memcpy(r_.bytes() + CI_NAME, source->bytes() + CI_NAME, CI_NAME_SIZE);
    memcpy(r_.bytes() + CI_CREATION, source->bytes() + CI_CREATION, kCreationFields);
    // The source's bits are added to the snapshot's own, so neither set is lost. The partition and
    // backup bits tested later may therefore come from the source.
    r_.setU32(LDI_FLAGS, flags() | source->u32(LDI_FLAGS));
  }

  void names() {
    const unsigned char* c = r_.bytes() + CI_CREATION;
    d_.creationDateTime = LogicalDriveDateTime{1, c[0], c[1], recordU16(c, 2), 1, c[4], c[5], c[6], 0};
    const std::string label = r_.label();
    strncpy(d_.logicalName, label.c_str(), sizeof d_.logicalName - 1);
    d_.logicalName[sizeof d_.logicalName - 1] = '\0';
    d_.osDiskNumber = static_cast<int>(u32(CI_DISK_NUMBER));
    d_.uniqueID = u32(CI_UID);
    d_.taskPriority = r_.GetTaskPriority();
    d_.bTaskInProgress = u32(LDI_TASK_IN_PROGRESS) != 0;
  }

  void powerManagement() {
    d_.blockSize = u32(LDI_BLOCK_SIZE);
    d_.pmEnabled = (u32(LDI_PM_FLAGS) & kPmEnabled) != 0;
    d_.pmStandbyTimer = u32(LDI_PM_STANDBY);
    d_.pmOffTimer = u32(LDI_PM_OFF);
    d_.pmVerifyTimer = u32(LDI_PM_VERIFY);
    // Without the valid bit the state word is ignored and the drive keeps its earlier pmState.
    if ((u32(LDI_PM_FLAGS) & kPmStateValid) != 0) d_.pmState = EnumLogicalDevicePMState(u32(LDI_PM_STATE));
  }

  void stripe() {
    uint32_t chunk = u32(CI_STRIPE);
    // A type 2 container whose extended type is 26 or 50 takes the stripe size of its first
    // member.
    if (type() == 2 && isMirrorCopyType(u32(CI_EXTENDED_TYPE)) && !components().empty()) {
      chunk = components()[0]->u32(CI_STRIPE);
    }
    if (!components().empty() && isSnapshotType(type())) {
      // For a snapshot the first member normally supplies the stripe size. If that member has
      // extended type 26 or 50 and there is a second one, the second is used.
      const bool useSecond = components().size() > 1 && isMirrorCopyType(components()[0]->u32(CI_EXTENDED_TYPE));
      chunk = components()[useSecond ? 1 : 0]->u32(CI_STRIPE);
    }
    d_.stripeSize = stripeFrom(chunk);
  }

  // The record's own state decides when it is marked valid: 0, 1 and 5 count as running, and other
  // values as down. Otherwise one member drive with pmState above 1 is enough.
  bool poweredDown() const {
    if ((u32(LDI_PM_FLAGS) & kPmStateValid) != 0) {
      const uint32_t state = u32(LDI_PM_STATE);
      return state > 1 && state != 5;
    }
    for (HardDrive* member : d_.getHardDriveVector()) {
      if (member != nullptr && member->pmState > 1) return true;
    }
    return false;
  }

  void partitions(bool down) {
    const uint32_t f = flags();
    if ((f & kFlagPartitionReported) != 0) {
      // The has-partitions bit is tested first, so it wins over the undetermined bit: flags 0x600
      // give 1, 0x200 gives 0, 0xA00 gives 2 and 0xE00 gives 1.
      const int state = (f & kFlagHasPartitions) != 0 ? 1 : (f & kFlagPartitionUndetermined) == 0 ? 0 : 2;
      d_.setHasPartitionProperty(EnumLogicalDriveHasPartition(state));
      return;
    }
    // The controller gave no answer, so the host would have to be asked. For usage 3, a
    // powered-down drive or a container number of 64 and above, the host isn't asked and the
    // result is 2.
    if (u32(CI_USAGE) == 3 || down || r_.containerNumber() >= 64) {
      d_.setHasPartitionProperty(EnumLogicalDriveHasPartition(2));
      return;
    }
    d_.setHasPartitionProperty(EnumLogicalDriveHasPartition(0));
    d_.setHasPartitionProperty(readHostDiskPartitionState(r_.osDeviceName().c_str()));
  }

  void mountPoint(bool down) {
    const uint32_t usage = u32(CI_USAGE);
    // Returning here leaves the earlier mount point text in place, so a drive that is powered down
    // keeps the last one found.
    if ((usage != 12 && usage != 13) || down) return;
    copyText(d_.unixmountpoint, LogicalDrive::kUnixMountPointSize, hostMountPoint(r_.osDeviceName()));
  }

  void driveLetter() {
    const uint8_t letter = recordU8(r_.bytes(), CI_DRIVE_LETTER);
    const std::string device = r_.osDeviceName();
    const std::string text = letter != 0 ? std::string(1, static_cast<char>(letter))
                             : !device.empty() ? device.substr(0, 31)
                                               : std::string("none");
    copyText(d_.driveLetter, LogicalDrive::kDriveLetterSize, text);
  }

  void caches() {
    // Settings of 0 mean that caching isn't supported, as distinct from the 1 used below for a
    // cache flag that is not set. This test also covers a null adapter, so batStatus can be read
    // further down.
    if (!hasFeature(adapter_, featCacheSupport)) {
      d_.readCacheSetting = 0;
      d_.writeCacheSetting = 0;
      d_.writeCacheMode = EnumLogicalDriveCacheMode(0);
      return;
    }
    d_.readCacheSetting = r_.cacheParams.readFlags != 0 ? 2 : 1;
    const uint32_t write = r_.cacheParams.writeFlags;
    // Bit 0 wins over bit 1: write flags of 1 or 3 give 3, 2 gives 2 and 0 gives 1.
    d_.writeCacheSetting = (write & 1) != 0 ? 3 : (write & 2) != 0 ? 2 : 1;
    const uint32_t mode = r_.cacheMode.writeFlags;
    int effective = 1;
    if ((mode & 1) != 0) {
      const int battery = adapter_->batStatus;
      const bool batteryFits = battery == 1 || battery == 2 || battery == 3 || battery == 4 || battery == 6;
      // With mode bit 0 set, the result is 1 if bit 3 is set or the battery status is in the list,
      // and 2 otherwise. Mode 1 with battery status 5 gives 2, while mode 9 gives 1 for any
      // battery status.
      effective = (mode & 8) != 0 || batteryFits ? 1 : 2;
    } else if ((mode & 2) != 0) {
      effective = 2;
    }
    d_.writeCacheMode = EnumLogicalDriveCacheMode(effective);
  }

  void ssdCache() {
    // An SSD cache container gets fixed preferences and policy 9, and takes only its write-cache
    // words from the record. The adapter's features aren't consulted.
    if (u32(LDI_IS_SSD_CACHE) != 0) {
      d_.isVandrell = true;
      d_.vandrellWriteCacheSetting = onOff(u32(LDI_SSD_WC_SETTING));
      d_.vandrellWCProtected = onOff(u32(LDI_SSD_WC_PROTECTED));
      d_.vandrellWCNoBattery = onOff(u32(LDI_SSD_WC_NO_BATTERY));
      d_.vandrellWCNonRedundant = onOff(u32(LDI_SSD_WC_NON_REDUNDANT));
      d_.vandrellPreferredSetting = 1;
      d_.vandrellSetting = 1;
      d_.vandrellWriteCachePreferredSetting = 1;
      d_.vandrellWriteCachePolicySetting = 9;
      return;
    }
    // This feature implies both the read and write cache features, so either can be present
    // without its own feature bit.
    const bool qv3 = hasFeature(adapter_, featQV3Supported);
    const bool readCache = qv3 || hasFeature(adapter_, featVandrellSupport);
    const bool writeCache = qv3 || hasFeature(adapter_, featVandrellWriteCacheSupport);
    if (qv3) {
      d_.vandrellWCNoBattery = 0;
      d_.vandrellWCNonRedundant = 0;
    }
    d_.vandrellPreferredSetting = readCache ? onOff(u32(LDI_SSD_PREFERRED)) : 1;
    d_.vandrellSetting = readCache ? onOff(u32(LDI_SSD_SETTING)) : 1;
    if (!writeCache) {
      d_.vandrellWriteCachePreferredSetting = 1;
      d_.vandrellWriteCachePolicySetting = 9;
      return;
    }
    d_.vandrellWriteCachePreferredSetting = onOff(u32(LDI_SSD_WC_PREFERRED));
    d_.vandrellWriteCacheSetting = onOff(u32(LDI_SSD_WC_SETTING));
    d_.vandrellWCProtected = onOff(u32(LDI_SSD_WC_PROTECTED));
    const uint8_t policy = recordU8(r_.bytes(), LDI_SSD_WC_POLICY);
    // A policy byte above 4 is ignored and the earlier setting stays.
    if (policy <= 4) d_.vandrellWriteCachePolicySetting = policy;
  }

  void snapshot() {
    if (type() == 6) d_.snapshotType = 2;
    if (type() == 5) d_.snapshotType = 1;
    if (isSnapshotType(type()) && !components().empty()) {
      // Stored in the record itself, so corrections() and the XML output both see the first
      // member's quick-init word.
      r_.setU32(LDI_QUICK_INIT, components()[0]->u32(LDI_QUICK_INIT));
    }
    if ((flags() & kFlagBackupMode) != 0) d_.snapshotBUMode = true;
    if ((flags() & kFlagBackupComplete) != 0) d_.snapshotBUComplete = true;
    if (d_.snapshotType != 0) d_.snapshotPartnerID = u32(LDI_SNAPSHOT_PARTNER);
    // Only a type 6 container outside backup mode asks the controller for the space used.
    if (type() != 6 || (flags() & kFlagBackupMode) != 0 || adapter_ == nullptr) return;
    unsigned char reply[40] = {};
    const tag_REZ_CONTAINER source = r_.containerRef();
    if (RezSnapshot(adapter_->getHandle(), 4, &source, nullptr, reply, 0) == REZ_STS_SUCCESS) {
      // The division drops the remainder, so a reply of 457 is stored as 45. If the call fails,
      // the earlier value stays.
      d_.snapshotCapacityUsed = recordU32(reply, 4) / 10;
    }
  }

  void corrections() {
    if (u32(LDI_RAID5_NOT_REDUNDANT) != 0) {
      // Redundancy was there at first and no redundancy task is flagged, so state 3 is merged in,
      // unless the drive is already in state 8, 9 or 10. Those states, and the other combinations,
      // get sub-state 7 instead.
      if (u32(LDI_RAID5_INITIALLY_REDUNDANT) != 0 && (flags() & kFlagRedundancyTask) == 0) {
        const int state = d_.getState();
        if (state == 8 || state == 9 || state == 10) {
          d_.subState = 7;
        } else {
          d_.mergeStateProperty(EnumLogicalDeviceState(3));
        }
      } else {
        d_.subState = 7;
      }
    }
    if (u32(LDI_UNCONFIG) != 0) d_.mergeStateProperty(EnumLogicalDeviceState(1));
    // Quick init takes precedence over the flag and replaces a sub-state 7 set above with 8.
    if (u32(LDI_QUICK_INIT) != 0) {
      d_.subState = 8;
    } else if ((flags() & kFlagSubState7) != 0) {
      d_.subState = 7;
    }
    if (u32(LDI_TASK_IN_PROGRESS) != 0) runningTask();
  }

  void runningTask() {
    Progress progress;
    // If progress can't be obtained, the state and sub-state set so far remain.
    if (d_.getProgress(progress).getReturn() != 0) return;
    switch (static_cast<int>(progress.getType())) {
      case 1:
        d_.mergeStateProperty(EnumLogicalDeviceState(1));
        d_.subState = 6;
        break;
      case 6: {
        // The first member's type is examined when there are members, otherwise the drive's own.
        // Type 45 skips the merge of state 11 but still gets sub-state 7.
        const uint32_t memberType = components().empty() ? type() : components()[0]->u32(CI_TYPE);
        if (memberType != 45) d_.mergeStateProperty(EnumLogicalDeviceState(11));
        d_.subState = 7;
        break;
      }
      case 16:
        d_.mergeStateProperty(EnumLogicalDeviceState(12));
        break;
      default:
        break;
    }
  }

  QelLogicalDriveInfo& r_;
  QelBasicLogicalDrive& d_;
  QelAdapter* adapter_;
};

}  // namespace

void QelLogicalDriveInfo::UpdateLogicalDrive() {
  // Makes a refresh harmless before a drive is linked, as happens during construction.
  if (logicalDrive == nullptr || record.empty()) return;
  Updater(*this, *logicalDrive).run();
}

STOR_NAMESPACE_END
