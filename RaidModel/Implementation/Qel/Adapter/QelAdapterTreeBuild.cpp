// The controller's tree build: the fixed order of its steps, the container
// records, the logical drives (with the two halves of a level migration),
// the preserved-cache drives and the error-tunable profile. The device and
// spare steps are in QelAdapterDeviceBuild.cpp, the enclosure steps in
// QelAdapterEnclosureBuild.cpp.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelHolders.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Logical/QelPreservedLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Adapter/QelTreeBuild.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/settings/RezTuning.h"

// Rebuilds the controller's child tree from what the controller reports. buildChildren() first
// stores fresh general information, then drops the old tree and runs the steps, which pass
// intermediate results through one TreeBuild object and container records through ldInfoList.
// readContainerInfos() must finish before createLogicalDrives(), because snapshots and migrations
// find their other containers by number in that list. A step that returns false ends the build;
// the other steps note errors in ret or the log and let it go on.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kTypeSnapshot = 5;
constexpr uint32_t kTypeSnapshotOther = 6;
constexpr uint32_t kTypeMorph = 16;
constexpr uint32_t kTypeSsdCache = 55;
// Three 32-bit words, the same twelve bytes identifierAt() reads; the first word serves as the
// container number in lookups.
constexpr size_t kIdentifierSize = 12;
constexpr size_t kMorphSourceSlot = CI_MORPH_SLOTS;            // slot 1
constexpr size_t kMorphDestinationSlot = CI_MORPH_SLOTS + 12;  // slot 2
// Byte offset of a record word that, when nonzero, lets a container above the number limit become
// a drive.
constexpr size_t kTopLevelOverride = 552;
// Bit 9 gates the other two: bits 10 and 11 are taken over only from a record that has bit 9 set.
constexpr uint32_t kMorphFlagsCopied = 1u << 9;
constexpr uint32_t kMorphFlagsFollowing = (1u << 10) | (1u << 11);

constexpr EnumLogicalDeviceState kStateFailedOrOffline = EnumLogicalDeviceState(1);
constexpr EnumLogicalDeviceState kStateOptimal = EnumLogicalDeviceState(2);
constexpr EnumLogicalDeviceState kStateMorphDestination = EnumLogicalDeviceState(4);
constexpr EnumLogicalDeviceState kStateMorphSource = EnumLogicalDeviceState(5);
constexpr EnumLDMorphType kMorphTypeSource = EnumLDMorphType(1);
constexpr EnumLDMorphType kMorphTypeDestination = EnumLDMorphType(2);
constexpr EnumRaidLevel kRaidUnknown = EnumRaidLevel(0x7fffffff);

constexpr size_t kPreservedEntries = 16;
constexpr size_t kPreservedEntrySize = 16;
// Entries that fit after the 16-byte header. The division drops a partial entry, so a structure of
// 280 bytes would give (280 - 16) / 16 = 16, not 17.
constexpr uint32_t kPreservedMaxEntries = (sizeof(REZ_PRESERVED_CACHE_INFO) - kPreservedEntries) / kPreservedEntrySize;

// The marker goes through "%s", so a percent sign in it is printed and not taken as a format.
void trace(const char* marker) { QelTracePrintf("%s", marker); }

tag_REZ_CONTAINER identifierAt(const unsigned char* record, size_t offset) {
  return tag_REZ_CONTAINER{recordU32(record, offset), recordU32(record, offset + 4), recordU32(record, offset + 8)};
}

// Blocks of a container of that many bytes, by the migrating container's
// block size.
unsigned long long blocksOf(uint64_t bytes, const QelLogicalDriveInfo& sizing) {
  // Any block size other than 512 is treated as 4096. 1,048,576 bytes become 2048 blocks at 512
  // and 256 otherwise; a remainder smaller than a block is dropped.
  return sizing.u32(CI_BLOCK_SIZE) == 512 ? bytes >> 9 : bytes >> 12;
}

// The destination half takes over the migrating container's host-side
// identity from the container the morph names.
void copyMorphIdentity(QelLogicalDriveInfo& destination, const QelLogicalDriveInfo& from) {
  unsigned char* to = destination.bytes();
  const unsigned char* src = from.bytes();
  memcpy(to + CI_UID, src + CI_UID, 4);
  memcpy(to + CI_USAGE, src + CI_USAGE, 4);
  memcpy(to + CI_SPECIAL_FILE, src + CI_SPECIAL_FILE, CI_OLD_SPECIAL_FILE_SIZE);
  memcpy(to + CI_DRIVE_LETTER, src + CI_DRIVE_LETTER, 4);
  memcpy(to + CI_DELAY, src + CI_DELAY, 4);
  // The flags are merged, not copied like the fields above, so bits the destination already has
  // survive. Source 0x600 and destination 0x001 give 0x601; source 0x400 lacks bit 9 and changes
  // nothing.
  const uint32_t source = from.u32(CI_FLAGS_492);
  if ((source & kMorphFlagsCopied) == 0) return;
  destination.setU32(CI_FLAGS_492, destination.u32(CI_FLAGS_492) | kMorphFlagsCopied | (source & kMorphFlagsFollowing));
}

}  // namespace

// The build object is a local of buildChildren(), so this also frees the records on an early
// return or an exception.
QelAdapter::TreeBuild::~TreeBuild() { releaseSafteRecords(); }

// Deletes the records whose taken mark is still 0; a marked one has passed to another holder and
// is only dropped from the list. Emptying the list lets the destructor run after an explicit call
// without deleting twice.
void QelAdapter::TreeBuild::releaseSafteRecords() {
  for (RezEnclosureInfo* record : safteList) {
    if (record->taken == 0) delete record;
  }
  safteList.clear();
}

namespace {
// One counter for all controllers in the process, atomic so that builds on different threads do
// not lose counts.
std::atomic<uint64_t> treeBuilds{0};
}  // namespace

// Counts attempts, not successes: the increment comes before the check that the controller is
// open.
uint64_t QelAdapter::treeBuildCount() { return treeBuilds.load(); }

void QelAdapter::buildChildren(Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::buildChildren(Ret &retOUT)");
  ++treeBuilds;
  try {
    // This return and the one after the general information both come before the old children are
    // deleted, so a busy controller keeps its previous tree.
    if (!isRezOpen(nullptr)) {
      QEL_BUSY(ret, "!isRezOpen()");
      return;
    }
    // Has its own handler so that a throw here is logged and the build continues; the outer
    // handler would end it.
    try {
      RezRefreshSupportedRAIDFeatures(hAdapter);
    } catch (...) {
      QelErrorPrintf(__FILE__, __LINE__, "Problem during RezRefreshSupportedRAIDFeatures(getAdapterHandle())");
    }
    REZ_GENERAL_INFO2 tempInfo;
    if (RezGetGeneralInformation2Ex(hAdapter, 0, &tempInfo, 0) != REZ_STS_SUCCESS) {
      QEL_BUSY(ret, "RezGetGeneralInformation2Ex(hAdapter, 0, &tempInfo)");
      return;
    }
    // Must precede the later steps, since initConnectionMap() works from the stored record and not
    // from tempInfo.
    setRezGeneralInfo(&tempInfo);
    RezStartGetConfig(hAdapter);
    refreshAlarmState();
    refreshBatteryState();

    // The old tree and the container records its drives point to go
    // together, so that a second build keeps no stale record.
    if (getChildCount() != 0) deleteAllChildren();
    // Comes after the children because drives are constructed with pointers to these records. It
    // runs without a child check, since ldInfoList can be filled without any drive having been
    // made from it.
    deleteLogicalDriveInfos();

    TreeBuild build;
    RezEnumChannels(hAdapter, this, rezEnumChannelCallback);
    std::vector<RaidObject*> channels;
    // The channels are read back from the tree by class name, and that filter is what the
    // unchecked cast to Channel relies on.
    getChildren(channels, "Channel", false, true);
    for (RaidObject* channel : channels) build.channels.push_back(static_cast<Channel*>(channel));

    // A false result stops here and leaves in place whatever children were already added; the
    // build object still cleans up its own records.
    if (!readEnclosures(build, ret)) return;
    if (!readDevices(build, ret)) return;
    keyEnclosures(build);
    readGlobalSpares(build, ret);
    if (!readContainerInfos(ret)) return;
    if (!createLogicalDrives(build, ret)) return;
    readDedicatedSpares(build, ret);
    mapSafteSlots(build);
    mapSes2Enclosures(build);
    mapSesElements(build);
    buildExpanderList(build, ret);
    trace("--- INITIALIZE ADAPTER SAS PHY INFO ---");
    initSasPhyInfo(ret);
    trace("--- INITIALIZE ADAPTER CONNECTOR MAP ---");
    initConnectionMap(&rezGeneralInfo, ret);
    readPreservedCache(ret);
    // The SSD cache's background check and dirty-data state, kept on the
    // controller and its drives; their results do not count as build failures.
    if (getFeature(featVandrellSupport) != 0) {
      setVandrellBgCoherencyCheckStatus();
      isVandrellHasDirtyData();
    }
    readErrorTunableProfile();
  } catch (...) {
    QelErrorPrintf(__FILE__, __LINE__, "Problem in QelAdapter::buildChildren(Ret &retOUT)");
  }
}

// Walks the controller's containers with a cursor: the first call passes a null identifier, each
// later one the identifier of the record just read. A controller without containers gives an empty
// list and true. Returns false when a read fails or a record cannot be allocated.
bool QelAdapter::readContainerInfos(Ret& ret) {
  trace("--- GET QelLogicalDriveInfo STRUCTURES ---");
  try {
    RezContainerInfoGrabber grabber;
    REZ_CONTAINER_INFO_EXTND* buffer = grabber.pContainerInfoExtnd;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    tag_REZ_CONTAINER previous{};
    const tag_REZ_CONTAINER* from = nullptr;
    for (;;) {
      const unsigned status = RezGetContainerInfo2(hAdapter, 1, from, buffer, RezContainerInfoGrabber::kSize);
      if (status == REZ_STS_END_OF_CONTAINERS) return true;
      if (status != REZ_STS_SUCCESS) {
        QEL_BUSY(ret,
                 "RezGetContainerInfo2(getAdapterHandle(), FA_TRUE, pContainer, pContainerInfoGrabber, "
                 "REZ_MAX_CONTAINER_INFO_EXTND_SIZE)");
        return false;
      }
      // Saved outside the buffer because the next call writes its record over this one.
      previous = identifierAt(bytes, CI_NUMBER);
      from = &previous;
      tag_REZ_CONTAINER_PARAMS params{};
      tag_REZ_CONTAINER_PARAMS mode{};
      const unsigned paramsStatus =
          RezContainerGetCacheParams(hAdapter, &previous, &params.readFlags, recordU32(bytes, CI_BLOCK_SIZE));
      // Not fatal: the error is noted in ret and the record is still created, so the drive does
      // not vanish from the tree for want of its cache settings.
      if (paramsStatus != REZ_STS_SUCCESS) QEL_API_ERROR(ret, "RezContainerGetCacheParams()", paramsStatus);
      const unsigned modeStatus = RezContainerGetCacheMode(hAdapter, &previous, &mode.readFlags);
      if (modeStatus != REZ_STS_SUCCESS) {
        QEL_API_ERROR(ret, "RezContainerGetCacheMode()", modeStatus);
        // Without a readable mode the cache parameters stand in for it, so the record always
        // receives both sets.
        mode = params;
      }
      QelTracePrintf("ctr:%d  cacheParams r:%x  w:%x   cacheMode r:%x  w:%x", previous.container, params.readFlags,
                     params.writeFlags, mode.readFlags, mode.writeFlags);
      auto* info = new (std::nothrow) QelLogicalDriveInfo(bytes, RezContainerInfoGrabber::kSize, &params, &mode);
      if (info == nullptr) {
        QEL_RESOURCE_ERROR(ret, "new QelLogicalDriveInfo()");
        return false;
      }
      ldInfoList.push_back(info);
    }
  } catch (...) {
    QelErrorPrintf(__FILE__, __LINE__, "Problem in QelAdapter::buildChildren - RezGetContainerInfo2");
  }
  // Reached only after an exception, since the loop itself leaves by return. The build then goes
  // on with the records gathered so far.
  return true;
}

// Makes a drive for each top-level record. Migration records become a pair through
// createMorphPair(), and the SSD cache yields only its size. A drive that cannot be allocated is
// noted in ret and skipped, while a failed pair ends the step.
bool QelAdapter::createLogicalDrives(TreeBuild& build, Ret& ret) {
  trace("--- CREATE QelBasicLogicalDrive OBJECTS ---");
  const bool simpleVolumes =
      getFeature(featSimpleVolumeMode) != 0 && (functionalMode == 4 || functionalMode == 1);
  const uint32_t topLevelLimit = simpleVolumes ? maxSimpleVolumes : maxTopLevelLogicalDrives;
  // A snapshot by itself has no list position yet; copy the list first.
  const std::vector<QelLogicalDriveInfo*> infos = ldInfoList;
  for (QelLogicalDriveInfo* info : infos) {
    const uint32_t number = info->containerNumber();
    const uint32_t type = info->u32(CI_TYPE);
    // The limit itself is still allowed: with a limit of 64, container 64 passes and 65 is skipped
    // unless its override word is set. Skipped records stay in ldInfoList, where a migration or
    // snapshot can still find them. The SSD cache is exempt so that its size is recorded whatever
    // its number.
    if (number > topLevelLimit && type != kTypeSsdCache && info->u32(kTopLevelOverride) == 0) continue;
    const unsigned long long size = blocksOf(recordU64(info->bytes(), CI_SIZE), *info);
    if (type == kTypeMorph) {
      if (!createMorphPair(build, *info, ret)) return false;
      continue;
    }
    if (type == kTypeSsdCache) {
      // A size in blocks, not bytes; the cache gets no drive object here.
      vandrellReadCachePoolSize = size;
      continue;
    }
    EnumRaidLevel level = getRaidLevelFromRez(reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(info->bytes()));
    if (type == kTypeSnapshot || type == kTypeSnapshotOther) {
      // A snapshot takes its RAID level from its base, whose number is the first word of the
      // member area. If no record has that number, the level is unknown.
      const QelLogicalDriveInfo* base = getLogicalInfoByContainerNum(info->u32(CI_MEMBERS));
      level = base != nullptr ? getRaidLevelFromRez(reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(base->bytes()))
                              : kRaidUnknown;
    }
    auto* drive = new (std::nothrow) QelBasicLogicalDrive(info, this, number, level, size, 0, kStateOptimal, false);
    if (drive == nullptr) {
      QEL_RESOURCE_ERROR(ret, "new QelBasicLogicalDrive()");
      continue;
    }
    build.logicalDrives.push_back(drive);
  }
  // The tree gets the drives only after the whole list is processed, in list order, with a
  // migration's source ahead of its destination.
  for (QelBasicLogicalDrive* drive : build.logicalDrives) addChild(drive);
  return true;
}

// Turns one migration record into up to two drives; either half may be missing from the list. The
// destination appears under the migrating container's number but with its own record's level and
// size, while the source keeps its own number. If container 3 names source 70 and destination 71,
// the drives are 70 and 3, the latter sized like 71.
bool QelAdapter::createMorphPair(TreeBuild& build, const QelLogicalDriveInfo& migrating, Ret& ret) {
  const unsigned char* k = migrating.bytes();
  QelBasicLogicalDrive* destination = nullptr;
  QelBasicLogicalDrive* source = nullptr;
  if (QelLogicalDriveInfo* info = getLogicalInfoByContainerNum(recordU32(k, kMorphDestinationSlot))) {
    const EnumRaidLevel level = getRaidLevelFromRez(reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(info->bytes()));
    const unsigned long long size = blocksOf(recordU64(info->bytes(), CI_SIZE), migrating);
    // Changes the record in ldInfoList itself, so later readers of the destination's record see
    // the migration's identifier. It does not touch the migrating record.
    memcpy(info->bytes() + CI_MORPH_CONTAINER, k + CI_MORPH_CONTAINER, kIdentifierSize);
    if (const QelLogicalDriveInfo* named = getLogicalInfoByContainerNum(recordU32(k, CI_MORPH_CONTAINER)))
      copyMorphIdentity(*info, *named);
    destination = new (std::nothrow)
        QelBasicLogicalDrive(info, this, migrating.containerNumber(), level, size, 0, kStateOptimal, false);
    if (destination == nullptr) {
      QEL_RESOURCE_ERROR(ret, "pMorphDestination = new QelBasicLogicalDrive()");
      return false;
    }
    destination->mergeStateProperty(kStateMorphDestination);
  }
  if (QelLogicalDriveInfo* info = getLogicalInfoByContainerNum(recordU32(k, kMorphSourceSlot))) {
    const EnumRaidLevel level = getRaidLevelFromRez(reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(info->bytes()));
    const unsigned long long size = blocksOf(recordU64(info->bytes(), CI_SIZE), migrating);
    source = new (std::nothrow)
        QelBasicLogicalDrive(info, this, info->containerNumber(), level, size, 0, kStateOptimal, false);
    if (source == nullptr) {
      // Until it is pushed to build.logicalDrives, the destination is held only by this function,
      // so it must be freed here.
      delete destination;
      QEL_RESOURCE_ERROR(ret, "pMorphSource = new QelBasicLogicalDrive()");
      return false;
    }
  }
  if (source != nullptr) {
    source->mergeStateProperty(kStateMorphSource);
    // The partner numbers need both objects, hence the wait until both are built. A lone half
    // keeps the partner number its constructor gave it.
    if (destination != nullptr) source->morphPartnerID = static_cast<int>(destination->getAddr2().getLogicalDriveID());
    source->setMorphTypeProperty(kMorphTypeSource);
    build.logicalDrives.push_back(source);
  }
  if (destination != nullptr) {
    if (source != nullptr) destination->morphPartnerID = static_cast<int>(source->getAddr2().getLogicalDriveID());
    destination->setMorphTypeProperty(kMorphTypeDestination);
    build.logicalDrives.push_back(destination);
    // A destination whose source is missing or failed is marked failed too. The reverse does not
    // hold: a source without a destination keeps its state.
    if (source == nullptr || source->getState() == kStateFailedOrOffline)
      destination->mergeStateProperty(kStateFailedOrOffline);
  }
  return true;
}

// Adds a child for each preserved drive and stores the overall percentage. When the feature or
// cache state does not match, the call fails or the version is unknown, it returns without
// touching the percentage or ret.
void QelAdapter::readPreservedCache(Ret& ret) {
  if (getFeature(featDDRCachePreservation) != 1 || ddrCacheState != 1) return;
  trace("--- GETTING PRESERVED LOGICAL DRIVES FROM FIRMWARE ---");
  REZ_PRESERVED_CACHE_INFO list;
  memset(&list, 0, sizeof list);
  if (RezGetPreservedLogicalDriveInfo(hAdapter, &list) != REZ_STS_SUCCESS) return;
  const uint32_t version = recordU32(list.bytes, 0);
  if (version != 1 && version != 2) {
    QelErrorPrintf(__FILE__, __LINE__, "--- This version of Preserved Cache Info is not supported ---");
    return;
  }
  // The count is the controller's: only the entries the list holds are read.
  const uint32_t count = std::min(recordU32(list.bytes, 4), kPreservedMaxEntries);
  const uint32_t total = recordU32(list.bytes, 8);
  // 64-bit sums, because the multiplication by 100 below would overflow 32 bits: 50,000,000 * 100
  // is already above 4,294,967,295.
  uint64_t sumShort = 0;
  uint64_t sumWord = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* at = list.bytes + kPreservedEntries + kPreservedEntrySize * i;
    _REZ_PRESERVED_CACHE_INFO_ENTRIES_V1 entry;
    memcpy(&entry, at, sizeof entry);
    // Summed before the allocation, so an entry whose drive cannot be created still counts in the
    // percentage.
    sumShort += recordU16(at, 2);
    sumWord += recordU32(at, 4);
    auto* drive = new (std::nothrow) QelPreservedLogicalDrive(entry, this);
    if (drive == nullptr) {
      QEL_RESOURCE_ERROR(ret, "Found PreservedLogicalDrive but memory allocation returned NULL");
      continue;
    }
    addChild(drive);
  }
  // A version-2 list with a total of 0 preserves nothing of anything.
  const uint64_t percentage = version == 1 ? sumShort : (total == 0 ? 0 : sumWord * 100 / total);
  setTotalDDRCachePreservedPercentage(static_cast<unsigned int>(percentage));
}

// Stores the profile only after a successful read; a failure is logged and the earlier value
// stays. With no Ret parameter, it cannot mark the build as failed.
void QelAdapter::readErrorTunableProfile() {
  if (getFeature(featErrorTunable) != 1) return;
  unsigned int id = 0;
  const unsigned status = RezGetErrorTunableProfileID(hAdapter, &id);
  if (status != REZ_STS_SUCCESS) {
    QelErrorPrintf(__FILE__, __LINE__, "RezGetErrorTunableProfileID() failed with rezStatus: %d", status);
    return;
  }
  setErrorTunableProfileID(EnumErrorTunableProfile(id));
}

STOR_NAMESPACE_END
