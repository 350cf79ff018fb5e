// Creating a logical drive on the controller from a request of the object
// model: the members are checked against the tree, the level against the
// controller's features, the member space list is built in RAID-group order,
// and only when every check has passed are the members prepared and the one
// creation call made (the single command, or the older per-level calls).

#include <algorithm>
#include <cstring>
#include <string>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Devices/QelMemberDriveRole.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelHolders.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/devices/RezInitStorageDevice.h"
#include "rezapi/exports/containers/create/RezSecondaryContainer.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

// Checks a creation request completely, then sends it. LogicalDriveCreation carries one request
// through its steps: each step fills fields that later ones read, and the first failing step ends
// the run with ret_ set. RAID volumes branch off after the cache check because their members are
// logical drives; for the other levels the members are laid out as byte ranges. The write handle
// is taken last, and members are initialised and the drive created under that one handle.
STOR_NAMESPACE_BEGIN

namespace {

constexpr int kRaid10 = 9, kRaid50 = 11, kRaidVolume = 14, kSimpleVolume = 15, kRaid60 = 17, kRaid60RS = 19;
constexpr int kInitNoBuild = 4;
constexpr uint32_t kOptionNewCreation = 0x8;      // second supported-options word
constexpr uint32_t kOptionSsdWriteCache = 0x8000;
constexpr size_t kSecondOptionsWord = 2600;
// Usage values a member may have when it joins, together with kUsagePartitioned, which is not
// defined here. kUsageReady also tells prepareMembers() that the drive needs no initialising.
constexpr uint32_t kUsageFree = 0, kUsageReady = 1, kUsageForeign = 4;
constexpr int kSettingEnabled = 2, kSettingWhenProtected = 3;

// A level the controller creates and what it needs: a feature (or -1), the
// text naming a missing one, and the level code of the single command.
struct LevelRule {
  int level;
  int feature;
  const char* missing;
  uint32_t code;
};

// A level missing from this table is refused, so a new level needs a row. For example, level 7 is
// sent as code 9 and needs feature 6, while level 5 is sent as code 7 and needs none. Two levels
// may share a code, as 13 and 15 do.
constexpr LevelRule kLevelRules[] = {
    {0, -1, nullptr, 2},
    {1, -1, nullptr, 3},
    {2, 7, "RAID level not supported by adapter: FeatRaid1E", 5},
    {5, -1, nullptr, 7},
    {7, 6, "RAID level not supported by adapter: FeatRaid5EE", 9},
    {kRaid10, -1, nullptr, 4},
    {kRaid50, 5, "RAID level not supported by adapter: FeatRaid50", 8},
    {13, 12, "RAID level not supported by adapter: FeatSpannedVolume", 1},
    {kRaidVolume, 48, "RAID level not supported by adapter: FeatRaidVolume", 0},
    {kSimpleVolume, 11, "RAID level not supported by adapter: FeatSimpleVolume", 1},
    {16, 8, "RAID level not supported by adapter: FeatRaid6", 11},
    {kRaid60, 44, "RAID level not supported by adapter: FeatRaid60", 12},
    {18, 204, "RAID level not supported by adapter: FeatRaid6", 13},
    {kRaid60RS, 205, "RAID level not supported by adapter: FeatRaid60", 14},
};

const LevelRule* levelRule(int level) {
  for (const LevelRule& rule : kLevelRules) {
    if (rule.level == level) return &rule;
  }
  return nullptr;
}

// The single command numbers the methods differently: 0 becomes 2, 1 stays 1, 2 becomes 3 and 4
// stays 4. Anything else becomes 0.
uint32_t initCode(int method) {
  switch (method) {
    case 1: return 1;
    case 0: return 2;
    case 2: return 3;
    case 4: return 4;
    default: return 0;
  }
}

// Each value other than 0 and 1, negative ones included, is sent as 2.
uint32_t priorityCode(int priority) {
  if (priority == 0) return 0;
  if (priority == 1) return 1;
  return 2;
}

// The members the request names, found in the tree.
struct Members {
  std::vector<HardDrive*> hardDrives;  // chunk order
  std::vector<LogicalDrive*> logicalDrives;
  bool anyJbod = false;
  // Highest group number among the chunks. Groups count from 0 without gaps, so the number of
  // groups is this plus one.
  unsigned long maxGroup = 0;
};

// One hard-drive member ready to be sent: its device and space in bytes.
struct PlannedMember {
  QelPhysicalDeviceAttach* attach;
  REZ_STORAGE_DEVICE_SPACE space;
};

// Traces the chunks as (channel-device), one bracket per group.
void printChunkSpec(std::vector<ChunkSpec>& chunks) {
  std::string text = "[";
  unsigned long previous = 0;
  for (const ChunkSpec& chunk : chunks) {
    // A bracket closes whenever the group differs from the previous chunk's, so chunks of one
    // group share a bracket only if they stand next to each other. Groups 0, 0, 1, 1 print as two
    // brackets.
    if (chunk.group != previous) text += "]\n[";
    previous = chunk.group;
    text += "(" + std::to_string(static_cast<int>(chunk.channelID)) + "-" +
            std::to_string(static_cast<int>(chunk.deviceID)) + ")";
  }
  text += "]";
  QelTracePrintf("%s", text.c_str());
}

}  // namespace

// Answers from the object tree, not the controller. An address with no object, or one that is not
// a QelHardDrive, counts as not solid-state.
bool QelAdapter::isSSD(ChunkSpec& chunk) {
  Addr at(getAddr2().getAdapterID());
  at.setChannelID(chunk.channelID);
  at.setDeviceID(chunk.deviceID);
  RaidObject* found = getObject(at);
  if (found == nullptr || !found->isInstanceOf("QelHardDrive")) return false;
  return static_cast<QelHardDrive*>(found)->nonSpinning;
}

Ret QelAdapter::sortChunkSpecForHybridRAID(std::vector<ChunkSpec>& chunks) {
  return qelRunOperation("QelAdapter::sortChunkSpecForHybridRAID()", [&](Ret& ret) {
    // Mirror pairs need an even count. The list is still untouched here, so an odd one keeps its
    // order and its group numbers.
    if (chunks.size() % 2 != 0) {
      ret.setReturn(RETURN_PARAM_CHECK);
      ret.setSignedReturn(1);
      return;
    }
    // Equal device ids keep their order.
    std::stable_sort(chunks.begin(), chunks.end(), [](const ChunkSpec& a, const ChunkSpec& b) {
      return static_cast<uint64_t>(a.deviceID) < static_cast<uint64_t>(b.deviceID);
    });
    std::vector<ChunkSpec> solid, rotating;
    std::string text = "The sorted list according to device ids [";
    for (ChunkSpec& chunk : chunks) {
      text += "(" + std::to_string(static_cast<int>(chunk.channelID)) + "-" +
              std::to_string(static_cast<int>(chunk.deviceID)) + ")";
      (isSSD(chunk) ? solid : rotating).push_back(chunk);
    }
    QelTracePrintf("%s]", text.c_str());
    chunks.clear();
    unsigned long group = 0;
    // Gives the chunk the current group and moves to the next group after every second chunk, so
    // the numbers run 0, 0, 1, 1 and so on. Group numbers given by the caller are overwritten.
    auto place = [&](ChunkSpec chunk) {
      chunk.group = group;
      chunks.push_back(chunk);
      if (chunks.size() % 2 == 0) ++group;
    };
    size_t s = 0, r = 0;
    // Alternates the two kinds for as long as both last, so each pair gets one of each. Solid S1,
    // S2 with rotating R1, R2 gives S1 R1 and S2 R2; with S1, S2, S3 and R1 the pairs are S1 R1
    // and S2 S3.
    while (s < solid.size() || r < rotating.size()) {
      if (s < solid.size()) place(solid[s++]);
      if (r < rotating.size()) place(rotating[r++]);
    }
  });
}

namespace {

// Steps of one creation; each check leaves ret set and answers false.
class LogicalDriveCreation {
 public:
  // spec is held by reference and its chunks may be reordered, so the caller passes a copy that
  // outlives this object. ret_ is likewise the caller's own result.
  LogicalDriveCreation(QelAdapter& adapter, LogicalDriveSpec& spec, bool expose, Ret& ret)
      : adapter_(adapter), spec_(spec), expose_(expose), ret_(ret), noBuild_(spec.initMethod == kInitNoBuild) {}

  void run() {
    QelTracePrintf("initMethod:%d   bNoBuild:%d\n", spec_.initMethod, noBuild_ ? 1 : 0);
    printChunkSpec(spec_.chunks);
    // Must come before findMembers(): the sort changes both the order and the groups of the
    // chunks, and the member list and maxGroup are taken from them. It applies to every level 10
    // request, also when the drives are all of one kind.
    if (spec_.raidLevel == kRaid10) {
      adapter_.sortChunkSpecForHybridRAID(spec_.chunks);
      QelTracePrintf("Eligible for hybrid RAID, Attempting chunk List reordering:");
      printChunkSpec(spec_.chunks);
    }
    if (!findMembers() || !checkCounts() || !checkLevel()) return;
    uint32_t cache[4] = {};
    uint32_t policy = 0;
    // Runs before the RAID volume branch, so a cache policy that is out of range refuses a volume
    // as well.
    if (!cacheRecord(cache, policy)) return;
    const uint32_t stripe = getRezStripeSize(spec_.stripeSize);
    if (spec_.raidLevel == kRaidVolume) {
      createRaidVolume(stripe);
      return;
    }
    std::vector<PlannedMember> planned;
    if (!planHardDriveMembers(planned) || !checkJbod()) return;
    // A plain array is what the creation calls take; the holder keeps it alive until run()
    // returns, past the creation call below.
    RezStorageDeviceSpaceGrabber spaces(planned.size());
    if (spaces.pStorageDeviceSpace == nullptr) {
      QEL_RESOURCE_ERROR(ret_, "new REZ_STORAGE_DEVICE_SPACE[numItems]");
      return;
    }
    for (size_t i = 0; i < planned.size(); ++i) spaces.pStorageDeviceSpace[i] = planned[i].space;
    // One handle covers both steps. Initialising writes to the members, so it waits until every
    // check above has passed.
    qelWithWriteHandle(&adapter_, ret_, [&](void* handle) {
      if (!prepareMembers(handle, planned)) return;
      create(handle, spaces.pStorageDeviceSpace, static_cast<uint32_t>(planned.size()), stripe, cache, policy);
    });
  }

 private:
  bool findMembers() {
    for (size_t i = 0; i < spec_.chunks.size(); ++i) {
      const ChunkSpec& chunk = spec_.chunks[i];
      Addr at(adapter_.getAddr2().getAdapterID());
      at.setLogicalDriveID(chunk.logicalID);
      at.setChannelID(chunk.channelID);
      at.setDeviceID(chunk.deviceID);
      // Collected over all chunks, including those that name logical drives.
      if (chunk.group > members_.maxGroup) members_.maxGroup = chunk.group;
      RaidObject* found = adapter_.getChild(at, true);
      if (found == nullptr) return bad("member not found", static_cast<int>(i));
      if (found->isInstanceOf("HardDrive")) {
        auto* drive = static_cast<HardDrive*>(found);
        if (!sizeIsPossible(chunk, *drive)) return bad("impossible member size", static_cast<int>(i));
        // A spare stands by for other logical drives and a dead drive takes
        // no data: refused before any member is prepared.
        if (const char* refused = qelRefusedMemberRole(*drive)) return bad(refused, static_cast<int>(i));
        // Appended in chunk order. When every chunk names a hard drive, hardDrives[i] belongs to
        // chunks[i]; planHardDriveMembers() relies on this.
        members_.hardDrives.push_back(drive);
        if (drive->jbod) members_.anyJbod = true;
      } else if (found->isInstanceOf("LogicalDrive")) {
        members_.logicalDrives.push_back(static_cast<LogicalDrive*>(found));
      } else {
        return bad("illegal member object type (not a HardDrive or LogicalDrive)", 0);
      }
      // Identity is the tree object, so a drive may appear only once even if its two pieces would
      // not overlap. The object is already in the member list by now, which does no harm because a
      // refusal ends the run.
      if (!seen_.insert(found).second) return bad("member specified more than once", static_cast<int>(i));
    }
    return true;
  }

  // A piece of no blocks, or one that ends past the drive (or past what
  // 64-bit byte offsets hold), cannot be created.
  bool sizeIsPossible(const ChunkSpec& chunk, const HardDrive& drive) const {
    if (chunk.count == 0) return false;
    const uint64_t end = chunk.start + chunk.count;
    // An unsigned sum that wrapped around is smaller than its start.
    if (end < chunk.start) return false;
    // 4096 is the larger of the two accepted block sizes. Keeping the end below this bound lets
    // planHardDriveMembers() multiply start and count by the block size without overflow.
    if (end > std::numeric_limits<uint64_t>::max() / 4096) return false;
    // A drive size of 0 is taken as unknown and sets no limit. Otherwise a piece may end exactly
    // at the end: start 100 and count 50 fit a drive of 150 blocks.
    return drive.getSize() == 0 || end <= drive.getSize();
  }

  // Only the general minimum is tested: two logical drives for a RAID volume, one hard drive for
  // the rest, exactly one for a simple volume. How many members a RAID level needs is not checked
  // here.
  bool checkCounts() {
    if (spec_.raidLevel == kRaidVolume) {
      if (members_.logicalDrives.size() < 2) {
        return bad("too few RAID Volume members", static_cast<int>(members_.logicalDrives.size()));
      }
      return true;
    }
    if (members_.hardDrives.empty()) return bad("no valid members specified", 0);
    if (spec_.raidLevel == kSimpleVolume && members_.hardDrives.size() > 1) {
      return bad("Simple Volume member Count should be 1, specified %d", static_cast<int>(members_.hardDrives.size()));
    }
    return true;
  }

  // Finds two codes for one level: rezType_, which also depends on the init method and serves the
  // older calls and RAID volumes, and levelCode_ for the single command. A level must be known to
  // both lookups.
  bool checkLevel() {
    rezType_ = getRezRaidLevel(spec_.raidLevel, EnumInitMethod(spec_.initMethod));
    if (rezType_ == 0) return bad("invalid RAID level", spec_.raidLevel);
    const LevelRule* rule = levelRule(spec_.raidLevel);
    if (rule == nullptr) return bad("invalid RAID level", spec_.raidLevel);
    if (rule->feature >= 0 && adapter_.getFeature(FeatureEnum(rule->feature)) == 0) {
      QEL_NOT_SUPPORTED(ret_, rule->missing);
      return false;
    }
    levelCode_ = rule->code;
    return true;
  }

  bool cacheRecord(uint32_t (&cache)[4], uint32_t& policy) {
    // Leaves the caller's zeroed record and policy as they are; such a drive is created with no
    // cache settings of its own.
    if (spec_.isVandrell) return true;
    cache[0] = spec_.readCacheSetting == kSettingEnabled ? 1 : 0;
    cache[2] = spec_.vandrellPreferredSetting == kSettingEnabled ? 1 : 0;
    // The slots are read, write, preferred and preferred for writes. In the write slot, enabled
    // (2) is sent as 2, when protected (3) as 1, and anything else as 0.
    cache[1] = spec_.writeCacheSetting == kSettingEnabled ? 2 : spec_.writeCacheSetting == kSettingWhenProtected ? 1 : 0;
    // Without this option the last slot and the policy stay 0, and the policy setting is not even
    // range-checked, so an odd value there does not stop the creation.
    if ((adapter_.getRezGeneralInfo().u32(kSecondOptionsWord) & kOptionSsdWriteCache) == 0) return true;
    cache[3] = spec_.vandrellWriteCachePreferredSetting == kSettingEnabled ? 1 : 0;
    const int setting = spec_.vandrellWriteCachePolicySetting;
    if (setting < 0 || setting > 4) {
      qelNotSupported(__FILE__, __LINE__, ret_, "not supported write back cache setting");
      ret_.setSignedReturn(setting);
      return false;
    }
    policy = static_cast<uint32_t>(setting);
    return true;
  }

  void createRaidVolume(uint32_t stripe) {
    std::vector<tag_REZ_CONTAINER> containers;
    for (LogicalDrive* drive : members_.logicalDrives) {
      // The type must be confirmed before the cast below. Handles are collected for all members
      // first, so a bad one ends the run before a write handle is taken.
      if (!drive->isInstanceOf("QelBasicLogicalDrive")) {
        bad("illegal member object type (not a HardDrive or LogicalDrive)", 0);
        return;
      }
      QelLogicalDriveInfo* info = static_cast<QelBasicLogicalDrive*>(drive)->getInfo();
      if (info == nullptr) {
        bad("member not found", 0);
        return;
      }
      containers.push_back(info->containerRef());
    }
    qelWithWriteHandle(&adapter_, ret_, [&](void* handle) {
      tag_REZ_CONTAINER created{};
      const unsigned int status =
          RezCreateSecondaryContainer(handle, &created, rezType_, spec_.name, static_cast<unsigned int>(containers.size()),
                                      containers.data(), stripe, noBuild_ ? 1 : 0, expose_ ? 1 : 0);
      if (QEL_CALL_SUCCEEDED(ret_, "RezCreateSecondaryContainer()", status)) {
        QelTracePrintf("RezCreateSecondaryContainer() - SUCCESS");
      }
    });
  }

  // The space entries in group order (within a group, chunk order), with
  // every member's attachment and usage checked; nothing is sent yet.
  bool planHardDriveMembers(std::vector<PlannedMember>& planned) {
    // Equal sizes prove that no chunk named a logical drive, and so that index i means the same
    // member in both lists below.
    if (spec_.chunks.size() != members_.hardDrives.size()) return bad("not all members were physical drives", 0);
    if (spec_.blockSize != 512 && spec_.blockSize != 4096) {
      return bad("invalid block size", static_cast<int>(spec_.blockSize));
    }
    // Walks the groups in number order and picks each one's chunks, so chunks given as groups 1,
    // 0, 1, 0 are sent as 0, 0, 1, 1. The creation calls get no group number per entry; the
    // position in the list carries it.
    for (unsigned long group = 0; group <= members_.maxGroup; ++group) {
      bool groupHasChunk = false;
      for (size_t i = 0; i < spec_.chunks.size(); ++i) {
        const ChunkSpec& chunk = spec_.chunks[i];
        if (chunk.group != group) continue;
        groupHasChunk = true;
        auto* qelDrive = members_.hardDrives[i]->isInstanceOf("QelHardDrive")
                             ? static_cast<QelHardDrive*>(members_.hardDrives[i])
                             : nullptr;
        QelPhysicalDeviceAttach* attach = qelDrive == nullptr ? nullptr : qelDrive->attachment();
        // A drive in the tree without an attachment has no device handle to send, so it cannot be
        // a member.
        if (attach == nullptr) {
          return bad("HardDrive had no QEL attachment (the drive was probably not physically found in the system)",
                     static_cast<int>(i));
        }
        const uint32_t usage = attach->recordWord(PDA_USAGE);
        if (usage != kUsageFree && usage != kUsageReady && usage != kUsagePartitioned && usage != kUsageForeign) {
          return bad("invalid member state", static_cast<int>(i));
        }
        PlannedMember member{attach, {}};
        member.space.device = *attach->rezDevice();
        // Blocks become bytes here: start 2048 with 512-byte blocks is 1048576. The product fits
        // in 64 bits because sizeIsPossible() limited the end.
        member.space.start = chunk.start * spec_.blockSize;
        member.space.size = chunk.count * spec_.blockSize;
        QelTracePrintf("offsetInBytes: %llu sizeInBytes: %llu", static_cast<unsigned long long>(member.space.start),
                       static_cast<unsigned long long>(member.space.size));
        planned.push_back(member);
      }
      // With groups 0 and 2 only, group 1 is found empty and the request is refused. Stopping at
      // the first gap also keeps a huge group number from causing a long loop.
      if (!groupHasChunk) return bad("discontiguous RAID group numbers", 0);
    }
    return true;
  }

  // A JBOD drive may only become a simple volume, which then is not built.
  bool checkJbod() {
    if (!members_.anyJbod) return true;
    if (spec_.raidLevel != kSimpleVolume) return bad("JBOD configured drive specified as logical drive member", 0);
    // Read by create(), which then sends the no-build method whatever the request asked for.
    // prepareMembers() looks only at noBuild_, so the drive is still initialised if it is not
    // ready.
    buildAfterJbod_ = false;
    return true;
  }

  bool prepareMembers(void* handle, const std::vector<PlannedMember>& planned) {
    // A request for no build leaves the members as they are, whatever their usage.
    if (noBuild_) return true;
    for (const PlannedMember& member : planned) {
      if (member.attach->recordWord(PDA_USAGE) == kUsageReady) continue;
      const unsigned int status = RezInitStorageDeviceForRez(handle, 1, member.attach->rezDevice(), 1);
      // Stops at the first failure; members initialised before it stay initialised, and no logical
      // drive is created.
      if (!QEL_CALL_SUCCEEDED(ret_, "RezInitStorageDeviceForRez()", status)) return false;
    }
    return true;
  }

  void create(void* handle, const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t stripe,
              const uint32_t (&cache)[4], uint32_t policy) {
    // The RAID50 and RAID60 calls want members per group: six drives in groups 0 and 1 give 6 / 2
    // = 3.
    const uint32_t groups = static_cast<uint32_t>(members_.maxGroup + 1);
    const bool noBuild = noBuild_ || !buildAfterJbod_;
    // The older calls know only a build or no-build flag, the single command takes a method; both
    // are derived from the same two conditions so that they agree.
    const uint32_t initMethod = buildAfterJbod_ ? static_cast<uint32_t>(spec_.initMethod) : kInitNoBuild;
    const bool newPath = (adapter_.getRezGeneralInfo().u32(kSecondOptionsWord) & kOptionNewCreation) != 0;
    tag_REZ_CONTAINER created{};
    const char* text = nullptr;
    unsigned int status = 0;
    if (newPath) {
      text = "RezCreateLogicalDrive()";
      status = RezCreateLogicalDrive(handle, &created, levelCode_, spec_.name, groups, count, spaces, stripe, cache,
                                     initCode(static_cast<int>(initMethod)), priorityCode(spec_.taskPriority), policy,
                                     spec_.isVandrell ? 1 : 0, spec_.blockSize, expose_ ? 1 : 0);
    } else if (spec_.raidLevel == kRaid50) {
      text = "RezCreateRAID50()";
      status = RezCreateRAID50(handle, &created, rezType_, spec_.name, count / groups, count, spaces, stripe, cache,
                               spec_.blockSize, noBuild ? 1 : 0, expose_ ? 1 : 0);
    } else if (spec_.raidLevel == kRaid60 || spec_.raidLevel == kRaid60RS) {
      text = "RezCreateRAID60()";
      status = RezCreateRAID60(handle, &created, rezType_, spec_.name, count / groups, count, spaces, stripe, cache,
                               spec_.blockSize, noBuild ? 1 : 0, expose_ ? 1 : 0);
    } else {
      text = "RezCreatePrimaryContainer()";
      status = RezCreatePrimaryContainer(handle, &created, rezType_, spec_.name, count, spaces, stripe, cache,
                                         spec_.blockSize, noBuild ? 1 : 0, expose_ ? 1 : 0);
    }
    const bool succeeded = QEL_CALL_SUCCEEDED(ret_, text, status);
    ret_.setSignedReturn(0);
    // Hands the caller the new container number. created starts zeroed, and the value is set
    // before the success test, so ret_ must be checked before the number is used.
    ret_.setUnsignedReturn(created.container);
    if (!succeeded) return;
    QelTracePrintf("%s - SUCCESS", text);
    // The single command already carried the priority; the older calls have no argument for it and
    // need the separate delay call.
    if (newPath) return;
    unsigned int delay = getRezDelay(spec_.taskPriority);
    const unsigned int delayStatus = RezContainer(handle, &created, REZ_CO_SET_DELAY, &delay);
    // Only logged: the logical drive exists by now, so a delay that could not be set does not make
    // the creation fail.
    if (delayStatus != REZ_STS_SUCCESS) {
      QelErrorPrintf(__FILE__, __LINE__, "RezContainer(REZ_CO_SET_DELAY) - FAILED (rezStatus=%d)",
                     static_cast<int>(delayStatus));
    }
  }

  // Returns false in every case, so a check can record its error and fail in one statement.
  bool bad(const char* text, int value) {
    QEL_BAD_PARAMETER(ret_, text, value);
    return false;
  }

  QelAdapter& adapter_;
  LogicalDriveSpec& spec_;
  const bool expose_;
  Ret& ret_;
  const bool noBuild_;
  Members members_;
  // Tree objects already named by a chunk; compared by pointer and not owned.
  std::set<const RaidObject*> seen_;
  unsigned int rezType_ = 0;
  uint32_t levelCode_ = 0;
  bool buildAfterJbod_ = true;
};

}  // namespace

Ret QelAdapter::createLogicalDrive(const LogicalDriveSpec& specIN, bool flag) {
  return qelRunOperation("QelAdapter::createLogicalDrive()", [&](Ret& ret) {
    // The hybrid sort regroups the members of a working copy.
    LogicalDriveSpec spec = specIN;
    LogicalDriveCreation(*this, spec, flag, ret).run();
  });
}

STOR_NAMESPACE_END
