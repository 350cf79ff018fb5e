// The container record's own attributes in a logical drive's element of the
// configuration XML.

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

namespace {
// Written as Raid5EEState when the drive isn't RAID5EE or the adapter lacks the feature, so the
// attribute is present in either case.
constexpr int kNotRaid5EE = 0x7fffffff;
}  // namespace

void QelLogicalDriveInfo::writeTo(Writer* writer) const {
  if (record.empty()) return;
  // These helpers read a word at an offset and differ only in how they write it. The signed form
  // turns 0xFFFFFFFF into -1, while the unsigned form keeps 4294967295.
  auto i32 = [&](const char* name, size_t at) { writer->writeInt(name, static_cast<int>(u32(at))); };
  auto u = [&](const char* name, size_t at) { writer->writeUInt(name, u32(at)); };
  auto flag = [&](const char* name, size_t at) { writer->writeBool(name, u32(at) != 0); };
  auto byte = [&](const char* name, size_t at) { writer->writeUInt(name, recordU8(record.data(), at)); };

  u("rezUID", CI_UID);
  u("rezContainerNum", CI_NUMBER);
  i32("rezContainerType", CI_TYPE);
  i32("rezExtendedContainerType", CI_EXTENDED_TYPE);
  i32("rezMirrorStatus", CI_MIRROR_STATE);
  i32("rezContainerUsage", CI_USAGE);
  flag("rezNotConfigured", CI_WORD_44);
  flag("rezReadOnly", CI_READ_ONLY);
  flag("rezLocked", CI_LOCKED);
  const uint8_t letter = recordU8(record.data(), CI_DRIVE_LETTER);
  const std::string device = osDeviceName();
  // The letter byte takes precedence, then the host device name, then the text "none". The device
  // name is written in full here, whereas the drive's own driveLetter field takes at most 31
  // characters of it.
  const std::string letterText = letter != 0 ? std::string(1, static_cast<char>(letter))
                                 : !device.empty() ? device
                                                   : std::string("none");
  writer->writeString("rezDriveLetter", letterText.c_str());
  i32("rezDiskNumber", CI_DISK_NUMBER);
  u("rezContainerDelay", CI_DELAY);
  u("rezCreationSerialNumber0", CI_PARTITION_WORDS);
  u("rezCreationSerialNumber1", CI_PARTITION_WORDS + 4);
  byte("rezCreationMonth", CI_CREATION);
  byte("rezCreationDay", CI_CREATION + 1);
  // The year takes two bytes, at 2 and 3 of the creation field, which is why the hour follows at
  // 4.
  writer->writeUInt("rezCreationYear", recordU16(record.data(), CI_CREATION + 2));
  byte("rezCreationHour", CI_CREATION + 4);
  byte("rezCreationMinute", CI_CREATION + 5);
  byte("rezCreationSecond", CI_CREATION + 6);
  byte("rezCreationMethod", CI_CREATION + 7);
  u("rezChunkSize", CI_STRIPE);
  i32("rezMorphStatus", CI_MORPH_ROLE);
  u("rezSpecialFlagMask", LDI_SPECIAL_FLAGS);
  flag("rezSlaveHalfOfMirror", LDI_SLAVE_HALF);
  flag("rezTaskInProgress", LDI_TASK_IN_PROGRESS);
  u("rezCreationBuildNumber", LDI_BUILD_NUMBER);
  flag("rezRaid5IsNotRedundant", LDI_RAID5_NOT_REDUNDANT);
  flag("rezUsedAsBootContainer", LDI_BOOT);
  flag("rezFileSysCanBeExpanded", LDI_FS_EXPANDABLE);
  flag("rezPartitionNotTakeUpFullDisk", LDI_NOT_FULL_DISK);
  flag("rezRaid5InitiallyRedundant", LDI_RAID5_INITIALLY_REDUNDANT);
  flag("rezOrphanMorph", LDI_ORPHAN_MORPH);
  flag("rezUsedAsSystemContainer", LDI_SYSTEM);
  flag("rezContainerIsQuickInit", LDI_QUICK_INIT);
  flag("rezContainerIsSkipInit", LDI_SKIP_INIT);
  flag("rezContainerIsUnconfig", LDI_UNCONFIG);
  u("rezContainerFlags", LDI_FLAGS);
  u("rezBadStripeCount", LDI_BAD_STRIPES);
  u("rezNumberOfElements", CI_MEMBER_COUNT);

  // The record can be written before a drive is linked. The adapter is then null, and both feature
  // checks below are skipped.
  QelAdapter* adapter = logicalDrive != nullptr ? logicalDrive->getQelAdapter() : nullptr;
  if (adapter != nullptr && adapter->getFeature(featCopyBack) != 0) {
    // Tests bit 3 of the flags word, so flags of 0x28 give true and 0x20 gives false. Without the
    // copyback feature the attribute is left out altogether instead of being written as false.
    writer->writeBool("copybackInProgress", (u32(LDI_FLAGS) & 8) != 0);
  }
  // A non-null adapter implies a linked drive, because it was obtained through one. The order of
  // the tests therefore protects the getRaidLevel call, and raid5EE being true protects the
  // raid5EEState read below.
  const bool raid5EE =
      adapter != nullptr && adapter->getFeature(featRaid5EE) != 0 && logicalDrive->getRaidLevel() == RAID5EE;
  writer->writeInt("Raid5EEState", raid5EE ? logicalDrive->raid5EEState : kNotRaid5EE);
  // These are the raw words of cacheParams; cacheMode isn't written here.
  writer->writeUInt("rezReadCacheFlags", cacheParams.readFlags);
  writer->writeUInt("rezWriteCacheFlags", cacheParams.writeFlags);
}

STOR_NAMESPACE_END
