// The migration engine's request: loading the source and the extents, the
// checks of the source and the drive sets, the minimum drive count, the
// chunk sizing and the space search, and the storage-library call.
#include <algorithm>
#include <set>
#include <utility>

#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/access/creation/StorLibModify.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Changes a logical drive in two calls that share the one engine object. loadArguments() must come
// first: it looks up the controller and the source, turns the extents into chunk requests and
// appends the source's own drives to them. executeModify() then reads the source's chunks again,
// runs the state, size and capability checks, sizes the chunks, searches for space and hands the
// request to the library. The request lives in spec_ and is dropped after any refusal or success,
// so each change needs a fresh loadArguments().
ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

constexpr int kDriveSpare = 4;
constexpr uint64_t kMigrationRounding = 512;  // two 256-KiB stripes in sectors
constexpr uint64_t kSearchRounding = 128;

unsigned long channelOf(const Chunk& chunk) { return chunk.getAddr2().getChannelID(); }
unsigned long deviceOf(const Chunk& chunk) { return chunk.getAddr2().getDeviceID(); }

// These are logical drive states. The 4 here has nothing to do with kDriveSpare, which is compared
// with the state of a hard drive.
bool isMorphing(const LogicalDrive& drive) {
  const int state = static_cast<int>(drive.getState());
  return state == 4 || state == 6 || state == 9;
}

// The cast relies on getChildren() returning nothing but objects of the type named "Chunk". The
// result holds plain pointers and owns none of the chunks.
std::vector<Chunk*> chunksOf(RaidObject* object) {
  std::vector<RaidObject*> found;
  object->getChildren(found, "Chunk", true, true);
  std::vector<Chunk*> chunks;
  for (RaidObject* o : found) chunks.push_back(static_cast<Chunk*>(o));
  return chunks;
}

}  // namespace

namespace {
fwf::ModuleOwned<StorLibModify> modifyEngine;
}  // namespace

StorLibModify* StorLibModify::getInstance() { return &modifyEngine.get(); }

// Leaves adapter_ and sourceDrive_ set, so a null spec_ is what tells executeModify() that no
// request is loaded.
void StorLibModify::cleanUp() {
  spec_.reset();
  sourceChunks_.clear();
}

// Callers that have already logged a message with numbers in it pass null. The trace text names
// executeModify(), so this belongs to that method's exits; loadArguments() has its own finish().
int StorLibModify::refuse(const char* text) {
  if (text != nullptr) KyvLogMsg(KYV_LOG_ERROR, "%s", text);
  cleanUp();
  KyvTrace("Exiting StorLibModify::executeModify()");
  return 3;
}

// A drive that cannot be found counts as live here, and just the spare state excludes one.
// getMinDataSpace() differs: it skips drives that cannot be found as well.
bool StorLibModify::isLiveSourceDrive(unsigned long channel, unsigned long device) const {
  HardDrive* drive = engine::driveAt(adapter_, channel, device);
  return drive == nullptr || static_cast<int>(drive->getState()) != kDriveSpare;
}

int StorLibModify::loadArguments(StorLibPlugin* lib, uint32_t controllerId, uint32_t logicalDriveId,
                                 uint64_t sizeBytes, const std::string& levelName, std::vector<CIMInstance>& extents) {
  KyvTrace("Entering StorLibModify::loadArguments()");
  // Every exit below goes through this, so a failed load leaves no half-built request behind for
  // executeModify() to pick up.
  auto finish = [this](int result) {
    if (result != 0) cleanUp();
    KyvTrace("Exiting StorLibModify::loadArguments()");
    return result;
  };
  controllerId_ = controllerId;
  logicalDriveId_ = logicalDriveId;
  // The object outlives a request, so these go back to their defaults here. Otherwise a priority
  // or mirror flag from the previous call would carry over into this one.
  stripeSizeKB_ = 256;
  taskPriority_ = 2;
  mirrorChange_ = false;
  cleanUp();
  spec_ = std::make_unique<LogicalDriveSpec>();
  adapter_ = engine::adapterOf(lib, controllerId);
  if (adapter_ == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed To Obtain Adapter object's reference");
    return finish(3);
  }
  // The controller's own default replaces priority 2 when the feature answers exactly 1; other
  // answers keep the 2.
  if (adapter_->getFeature(featDefaultLDTaskPriority) == 1)
    taskPriority_ = static_cast<uint32_t>(adapter_->defaultLDTaskPriority);
  sourceDrive_ = engine::logicalDriveAt(adapter_, logicalDriveId);
  if (sourceDrive_ == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed To Obtain Source Logical Drive/Pool");
    return finish(3);
  }
  sourceLevel_ = sourceDrive_->getRaidLevel();
  // The stripe size is fixed at 256, so the controller's range has to include it: a minimum of 512
  // is refused here and a maximum of 128 by the next check.
  if (adapter_->minStripeSize > 256) {
    KyvLogMsg(KYV_LOG_ERROR, "This controller supports a minimum stripe size of %d",
              static_cast<int>(adapter_->minStripeSize));
    return finish(3);
  }
  if (adapter_->maxStripeSize < 256) {
    KyvLogMsg(KYV_LOG_ERROR, "This controller supports a maximum stripe size of %d",
              static_cast<int>(adapter_->maxStripeSize));
    return finish(3);
  }
  // Divides first, so a part of a MiB is dropped: 10.5 MiB becomes 10 MiB of sectors. Anything
  // under 1 MiB becomes 0, which executeModify() does not hold against the source's size.
  sizeBlocks_ = (sizeBytes / 1048576ULL) * engine::kSectorsPerMiB;
  targetLevel_ = getRAIDLevelEnum(levelName);
  if (!CommonFunctions::isValidRAIDLevel(adapter_, targetLevel_)) {
    KyvLogMsg(KYV_LOG_ERROR, "The requested target RAID Level is not a supported MIGRATION target");
    return finish(3);
  }
  unsigned drives = 0;
  const int built = CommonFunctions::buildChunkSpec(*spec_, extents, drives);
  // The builder's own code is passed on unchanged, after the request is released.
  if (built != 0) return finish(built);
  // A drive named twice (two extents of it, or an extent on a drive the
  // source already uses) would get two overlapping chunks.
  std::set<std::pair<unsigned long, unsigned long>> named;
  for (const ChunkSpec& c : spec_->chunks) named.insert({c.channelID, c.deviceID});
  // The set drops repeats, so three chunks on two drives give 2 against 3. The source's drives
  // must be compared before they are appended below, or each appended one would match itself.
  bool overlap = named.size() != spec_->chunks.size();
  for (Chunk* source : chunksOf(sourceDrive_)) overlap = overlap || named.count({channelOf(*source), deviceOf(*source)});
  if (overlap) {
    KyvLogMsg(KYV_LOG_ERROR, "A drive is named more than once in the request");
    return finish(4);
  }
  // The count covers new and old drives together: two extents added to a source on three live
  // drives give 5. The call also appends the source's chunks to spec_, so it must run exactly once
  // per request.
  driveCount_ = drives + getAndAddSourceLogicalDriveCount();
  return finish(0);
}

// Appends one request for each live chunk but counts distinct drives, so two chunks on the same
// drive add two requests and 1 to the count. A source without chunks is logged and gives 0, which
// does not stop the load.
uint32_t StorLibModify::getAndAddSourceLogicalDriveCount() {
  KyvTrace("Entering StorLibModify::getSourceLogicalDriveCount()");
  std::vector<Chunk*> chunks = chunksOf(sourceDrive_);
  if (chunks.empty()) KyvLogMsg(KYV_LOG_ERROR, "Unable to get Chunk Objects");
  std::set<std::pair<unsigned long, unsigned long>> pairs;
  for (Chunk* chunk : chunks) {
    if (!isLiveSourceDrive(channelOf(*chunk), deviceOf(*chunk))) continue;
    ChunkSpec request;
    request.channelID = channelOf(*chunk);
    request.deviceID = deviceOf(*chunk);
    spec_->chunks.push_back(request);
    pairs.insert({request.channelID, request.deviceID});
  }
  return static_cast<uint32_t>(pairs.size());
}

// The feature lookup also sets mirrorChange_ as a side effect, so this must run before
// executeModify() or buildLogicalDriveChunkSpec() reads that flag. Answer 1 alone allows the
// change; 0 is refused without a log line, -1 and unknown values with one.
bool StorLibModify::isValidRLM(EnumRaidLevel source, EnumRaidLevel target) {
  const int feature = getRLMFeature(source, target);
  if (feature == featMaxIndex) return false;
  const int answer = adapter_->getFeature(static_cast<FeatureEnum>(feature));
  if (answer == 1) return true;
  if (answer == -1) KyvLogMsg(KYV_LOG_INFO, "The requested feature is not enabled on this controller");
  if (answer != 0 && answer != -1) KyvLogMsg(KYV_LOG_INFO, "Unknown Feature value");
  return false;
}

// Adds up the sectors of the source's chunks and lets calculateMaxDataSize() take off the level's
// redundancy. It reads sourceChunks_, which must be filled first. False means that no capacity can
// be worked out, and the change is then refused.
bool StorLibModify::getMinDataSpace(uint64_t& data) {
  uint64_t sum = 0;
  unsigned long highestGroup = 0;
  for (Chunk* chunk : sourceChunks_) {
    HardDrive* drive = engine::driveAt(adapter_, channelOf(*chunk), deviceOf(*chunk));
    if (drive == nullptr || static_cast<int>(drive->getState()) == kDriveSpare) continue;
    sum += chunk->getNumSector();
    highestGroup = std::max(highestGroup, chunk->getGroup());
  }
  // Chunk groups count from 0, so a highest group of 1 means two spans. Levels outside this list
  // are passed as one span whatever their groups say.
  const bool spanned = sourceLevel_ == RAID00 || sourceLevel_ == RAID10 || sourceLevel_ == RAID1E0 ||
                       sourceLevel_ == RAID50 || sourceLevel_ == RAID5E0 || sourceLevel_ == RAID60;
  return calculateMaxDataSize(sum, sourceChunks_.size(), sourceLevel_, spanned ? highestGroup + 1 : 1, data);
}

// Gives the fewest drives, old and new together, that the target level can be built on. Most level
// pairs follow a fixed rule on the number of live source drives; changes between RAID 5 and RAID 6
// need a search.
uint32_t StorLibModify::getMinChunksAllowed() {
  uint32_t live = 0;
  for (Chunk* chunk : sourceChunks_)
    if (isLiveSourceDrive(channelOf(*chunk), deviceOf(*chunk))) ++live;
  const uint32_t base = CommonFunctions::getMinChunks(targetLevel_, spanCount_);
  // loadArguments() appends the live source drives to the request, so no shared drive normally
  // means that none was live. The target level's own minimum is then the only limit.
  if (isSourceTargetDisjoint()) {
    KyvLogMsg(KYV_LOG_ERROR, "isSourceTargetDisjoint() returned true");
    return base;
  }
  auto atLeast = [base](uint32_t n) { return std::max(base, n); };
  const EnumRaidLevel s = sourceLevel_;
  const EnumRaidLevel t = targetLevel_;
  const bool capacitySearch = (s == RAID5 && (t == RAID6 || t == RAID6RS)) || (s == RAID6 && t == RAID5) ||
                              (s == RAID6RS && t == RAID5);
  if (capacitySearch) {
    const uint32_t drives = static_cast<uint32_t>(engine::hardDrivesOf(adapter_).size());
    // Without live source drives there is no stripe cycle to compare with.
    if (live == 0) return drives + 1;
    // d is the data stripes in one full cycle of the source layout, and q is data plus parity
    // stripes divided by the live drives, which is the cycle's length on each drive. The loop
    // returns the first drive count whose target layout passes the check against both.
    const uint64_t d = getMinorDataStripesPerMajorCycle(s, live);
    const uint64_t q = (d + getMinorParityStripesPerMajorCycle(s, live)) / live;
    for (uint32_t k = CommonFunctions::getMinimumDriveCount(t); k <= drives; ++k) {
      if (isValid_56_65_Morph(t, k, d, q)) return k;
    }
    // One more than the controller has, so the caller's comparison turns the request down instead
    // of going on with a count that does not fit.
    return drives + 1;
  }
  if ((s == RAID0 && t == RAID0) || (s == RAID1 && t == RAID1) || (s == RAID1E && t == RAID1E) ||
      (s == RAID5 && (t == RAID5 || t == RAID0)) || (s == RAID5EE && (t == RAID5EE || t == RAID5)) ||
      (s == RAID10 && t == RAID10) || (s == RAID6 && t == RAID6) || (s == RAID6RS && t == RAID6RS))
    return atLeast(live);
  // The target needs room for one more drive's worth of redundancy or spare space: RAID 0 on two
  // drives needs at least three as RAID 5.
  if ((s == RAID0 && t == RAID5) || (s == RAID1 && t == RAID5) || (s == RAID5 && t == RAID5EE))
    return atLeast(live + 1);
  // Every data drive needs a mirror partner, so three RAID 0 drives need six.
  if (s == RAID0 && t == RAID10) return atLeast(2 * live);
  if (s == RAID1 && t == RAID10) return atLeast(live + 2);
  // A RAID 5 of n drives holds the data of n - 1, and mirroring doubles that: four drives need 2 *
  // 4 - 2 = 6. The test for live >= 1 keeps the unsigned subtraction from wrapping at zero.
  if (s == RAID5 && t == RAID10) return atLeast(live >= 1 ? 2 * live - 2 : 0);
  return base;
}

int StorLibModify::executeModify(StorLibPlugin* lib) {
  KyvTrace("Entering StorLibModify::executeModify()");
  if (!spec_ || sourceDrive_ == nullptr) return refuse("Failed To Obtain Source Logical Drive/Pool");
  spanCount_ = 2;
  // Filled before anything else because the capacity, morphing and shared-drive checks all read
  // it.
  sourceChunks_ = chunksOf(sourceDrive_);
  uint64_t minData = 0;
  if (!getMinDataSpace(minData)) return refuse("The source LOGICAL_DRIVE capacity cannot be determined");
  if (static_cast<int>(sourceDrive_->getState()) != 2 || sourceDrive_->getSubState() == 7)
    return refuse("The source LOGICAL_DRIVE must be in an OKAY state");
  if (sourceDrive_->badBlockCount != 0) return refuse("The source LOGICAL_DRIVE must not have DEFUNCT stripes");
  if (anyMorphingComponents())
    return refuse("A selected source or target physical LOGICAL_DRIVE_SHORT is part of a current MIGRATION");
  Progress progress;
  // A progress query that fails is treated as no task running; just a successful one with a
  // nonzero type refuses the change.
  if (sourceDrive_->getProgress(progress).getReturn() == 0 && static_cast<int>(progress.getType()) != 0)
    return refuse("There is a task running on the LOGICAL_DRIVE. Cannot alter the configuration");
  // A size of 0 passes here. Otherwise a source holding 100 MB refuses a request for 99 MB but
  // accepts exactly 100.
  if (sizeBlocks_ != 0 && sizeBlocks_ < minData) {
    KyvLogMsg(KYV_LOG_ERROR, "The target LOGICAL_DRIVE must be at least as large as the source (%d MB)",
              static_cast<int>(minData / engine::kSectorsPerMiB));
    return refuse(nullptr);
  }
  if (!CommonFunctions::isValidRAIDLevel(adapter_, sourceLevel_))
    return refuse("The requested source RAID Level is not a supported MIGRATION source");
  if (adapter_->getFeature(featMixedArrays) == 0 && targetHasMixedTech())
    return refuse("Cannot mix physical LOGICAL_DRIVE_SHORT interface types (SAS, SATA) within a LOGICAL_DRIVE");

  // Two capabilities decide together: expansion within the source's level, and migration from
  // level to level. Without the migration capability, the change goes on only if the level stays
  // the same and expansion is supported.
  const int expansion = adapter_->getFeature(static_cast<FeatureEnum>(getOCEFeature(sourceLevel_)));
  const bool sameLevel = targetLevel_ == sourceLevel_;
  if (!isValidRLM(sourceLevel_, targetLevel_)) {
    // Every path in this branch ends in a refusal. The checks inside just select the message:
    // drives were added, the size differs, or nothing changes at all.
    if (expansion == 0 || !sameLevel) return refuse("The requested MIGRATION is not supported");
  } else if (expansion == 0 && sameLevel) {
    if (!isSourceTargetNonDisjoint()) {
      KyvLogMsg(KYV_LOG_ERROR, "The requested modification does not support change of LOGICAL_DRIVE members");
      return refuse("Only stripe size changes are allowed");
    }
    if (sizeBlocks_ != minData) {
      KyvLogMsg(KYV_LOG_ERROR, "The requested modification does not support change of LOGICAL_DRIVE size");
      KyvLogMsg(KYV_LOG_ERROR, "The target LOGICAL_DRIVE must be %d MB",
                static_cast<int>(minData / engine::kSectorsPerMiB));
      return refuse("Only stripe size changes are allowed");
    }
    return refuse("The requested MIGRATION does not define any changes");
  } else {
    // A change between a mirror and a simple volume keeps the data where it is, so it must share a
    // drive with the source and ask for exactly the source's size. A size of 0 does not pass as
    // "unchanged" here.
    if (mirrorChange_) {
      if (isSourceTargetDisjoint())
        return refuse("The requested modification does not support change of LOGICAL_DRIVE size");
      if (sizeBlocks_ != minData) {
        KyvLogMsg(KYV_LOG_ERROR, "The requested modification does not support change of LOGICAL_DRIVE size");
        KyvLogMsg(KYV_LOG_ERROR, "The target LOGICAL_DRIVE must be %d MB",
                  static_cast<int>(minData / engine::kSectorsPerMiB));
        return refuse(nullptr);
      }
    }
    // These two changes need every source drive in the request. A source drive in the spare state
    // was not appended by loadArguments(), so it leads to a refusal here.
    if (((sourceLevel_ == RAID5 && targetLevel_ == RAID0) || (sourceLevel_ == RAID5EE && targetLevel_ == RAID5)) &&
        !isSourceSubsetOfTarget())
      return refuse("The requested modification does not support change of LOGICAL_DRIVE members");
  }
  spec_->raidLevel = targetLevel_;
  spec_->stripeSize = static_cast<EnumStripeSize>(stripeSizeKB_);
  spec_->taskPriority = static_cast<EnumPriorityLevel>(taskPriority_);
  // The name and cache modes are copied from the source so that the request carries its current
  // settings into the change.
  spec_->setName(sourceDrive_->getName());
  spec_->writeCacheSetting = static_cast<int>(sourceDrive_->getWriteCacheMode());
  spec_->readCacheSetting = static_cast<int>(sourceDrive_->getReadCacheMode());
  if (engine::hasFeature(adapter_, featVandrellSupport))
    spec_->vandrellPreferredSetting = sourceDrive_->vandrellPreferredSetting;
  // Whatever code the builder returns, the caller gets 3, since refuse() answers for it.
  if (buildLogicalDriveChunkSpec() != 0) return refuse("buildChunkSpecResult != 0");
  // The controller and logical drive numbers are the identifiers filled in; the remaining ones are
  // marked unset, so the address means the logical drive as a whole.
  const Addr source(adapter_->getAddr2().getAdapterID(), engine::kUnsetId, logicalDriveId_, engine::kUnsetId,
                    engine::kUnsetId, 0x7fffffffffffffffULL, engine::kUnsetId, engine::kUnsetId);
  if (lib->modifyLogicalDrive(source, *spec_).getReturn() != 0) return refuse("storlib->modifyLogicalDrive() failed");
  cleanUp();
  KyvTrace("Exiting StorLibModify::executeModify()");
  return 0;
}

// Turns the requested data size into sectors per drive, rounds that up and finds the space. n
// counts the source's drives as well as the new ones. Expects mirrorChange_ and sourceChunks_ to
// be set by executeModify().
int StorLibModify::buildLogicalDriveChunkSpec() {
  const uint64_t n = driveCount_;
  const uint64_t S = sizeBlocks_;
  const uint32_t minimum = getMinChunksAllowed();
  auto invalidCount = [] {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid number of drives for the requested target RAID level");
    return 3;
  };
  if (n < minimum) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid number of drives for the requested target RAID level");
    KyvLogMsg(KYV_LOG_ERROR, "specified (%u): required (%u)", static_cast<unsigned>(n), minimum);
    return 3;
  }
  uint64_t chunk = 0;
  // The drive limits are checked first, and the size is worked out only if they hold. A nonzero
  // code from either goes back to the caller unchanged.
  auto raid6Chunk = [&](uint64_t drives, EnumRaidLevel table) {
    int check = CommonFunctions::check_raid6_limits(static_cast<unsigned>(drives),
                                                    static_cast<EnumStripeSize>(stripeSizeKB_), table);
    if (check == 0) check = CommonFunctions::set_raid6_chunksize(S, chunk, static_cast<unsigned>(drives), table);
    return check;
  };
  // Splits the drives evenly and numbers the groups by position in the request: with two spans,
  // six drives put entries 0 to 2 in group 0 and 3 to 5 in group 1. Seven drives are refused. New
  // drives come before the source's in that order.
  auto spans = [&](uint64_t perSpanMinimum) {
    const uint64_t s = spanCount_;
    if (s <= 1 || n % s != 0 || n / s < perSpanMinimum) return false;
    const uint64_t perSpan = n / s;
    for (size_t i = 0; i < spec_->chunks.size(); ++i) spec_->chunks[i].group = static_cast<unsigned long>(i / perSpan);
    return true;
  };
  switch (targetLevel_) {
    case RAID0:
      chunk = engine::ceilDiv(S, n);
      break;
    case RAID1:
      if (n != 2) return invalidCount();
      chunk = S;
      break;
    case RAID1E:
      // Each sector is stored twice, and dividing before doubling allows an odd number of drives:
      // 204800 sectors on three drives give 2 * 68267 = 136534 each.
      chunk = 2 * engine::ceilDiv(S, n);
      break;
    case RAID5:
      if (n < 2) return invalidCount();
      // One drive's worth goes to parity: 204800 sectors on four drives give 68267 each, which the
      // rounding below raises to 68608.
      chunk = engine::ceilDiv(S, n - 1);
      break;
    case RAID5EE:
      if (n < 3) return invalidCount();
      // Two drives' worth are set aside, one for parity and one for the spare space spread over
      // the drives.
      chunk = engine::ceilDiv(S, n - 2);
      break;
    case RAID10:
      if (n % 2 != 0) return invalidCount();
      chunk = 2 * engine::ceilDiv(S, n);
      break;
    case SPANNED_VOLUME:
      chunk = S;
      break;
    case SIMPLE_VOLUME:
      if (n != 1) return invalidCount();
      chunk = S;
      break;
    case RAID6:
    case RAID6RS:
      if (const int check = raid6Chunk(n, targetLevel_); check != 0) return check;
      break;
    case RAID50:
      if (!spans(3)) return invalidCount();
      // Each span gives up one drive's worth to parity, so six drives in two spans share the data
      // over four.
      chunk = engine::ceilDiv(S, n - spanCount_);
      break;
    case RAID60:
    case RAID60RS:
      if (!spans(4)) return invalidCount();
      // The size is first worked out as if one span held all the data, then divided by the number
      // of spans because each holds an equal share.
      if (const int check = raid6Chunk(n / spanCount_, targetLevel_ == RAID60 ? RAID6 : RAID6RS); check != 0)
        return check;
      chunk /= spanCount_;
      break;
    default:
      KyvLogMsg(KYV_LOG_ERROR, "Invalid RAID level");
      return 3;
  }
  KyvLogMsg(KYV_LOG_INFO, "size = %u MB, segment size = %u MB, segment size*drives = %u MB",
            static_cast<unsigned>(S / engine::kSectorsPerMiB), static_cast<unsigned>(chunk / engine::kSectorsPerMiB),
            static_cast<unsigned>(n * chunk / engine::kSectorsPerMiB));
  // Rounds up so that the chunks never hold less than was asked for. A size of 0 gives chunk 0,
  // whatever the level's formula produced.
  chunk = S == 0 ? 0 : engine::roundUp(chunk, kMigrationRounding);
  KyvLogMsg(KYV_LOG_INFO, "aligned segment size = %u MB", static_cast<unsigned>(chunk / engine::kSectorsPerMiB));
  // Ordinary changes use the same space search as the creation of a logical drive. Of the mirror
  // changes, just the one to RAID 1 needs space on another drive; going to a simple volume needs
  // none.
  if (!mirrorChange_)
    return StorLibCreate::getInstance()->findChunkSpace(adapter_, *spec_, chunk, targetLevel_, driveCount_);
  if (targetLevel_ == RAID1) return findMirrorSpace(chunk);
  return 0;
}

// Finds room for the second half of a mirror. The drive of the first source chunk is passed over
// because it already holds the data. Any failure returns before a chunk count is written.
int StorLibModify::findMirrorSpace(uint64_t chunkSize) {
  if (CommonFunctions::initHDFreeSpace(adapter_, *spec_) != 0 || sourceChunks_.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid Disk");
    return 3;
  }
  const Chunk& first = *sourceChunks_.front();
  for (ChunkSpec& chunk : spec_->chunks) {
    if (chunk.channelID == channelOf(first) && chunk.deviceID == deviceOf(first)) continue;
    HardDrive* drive = engine::driveAt(adapter_, chunk.channelID, chunk.deviceID);
    if (drive == nullptr || (engine::hasFeature(adapter_, featVandrellSupport) && drive->VandrellAssigned)) {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid Disk");
      return 3;
    }
    // chunkSize is a multiple of 512 and so of 128, which means that rounding down never turns a
    // fitting space into a short one. For a chunk of 1024, a space of 1100 becomes 1024 and fits,
    // while 1023 becomes 896 and fails. The test for 0 also catches a chunk size of 0.
    const uint64_t found = engine::roundDown(CommonFunctions::findChunk(drive, chunk, chunkSize), kSearchRounding);
    if (found < chunkSize || found == 0) {
      KyvLogMsg(KYV_LOG_ERROR, "Not Enough Space");
      return 3;
    }
  }
  for (ChunkSpec& chunk : spec_->chunks) chunk.count = chunkSize;
  return 0;
}

// Drives are compared by channel and device, and source chunks without a device number are
// ignored. A shared drive is logged as an error even where the caller wants one.
bool StorLibModify::isTargetChunkDisjoint(const ChunkSpec& target) const {
  for (Chunk* source : sourceChunks_) {
    if (deviceOf(*source) == engine::kUnsetId) continue;
    if (channelOf(*source) == target.channelID && deviceOf(*source) == target.deviceID) {
      KyvLogMsg(KYV_LOG_ERROR, "Source and target are NOT disjoint (%d,%d)", static_cast<int>(target.channelID),
                static_cast<int>(target.deviceID));
      return false;
    }
  }
  return true;
}

bool StorLibModify::isSourceTargetDisjoint() const {
  for (const ChunkSpec& target : spec_->chunks)
    if (!isTargetChunkDisjoint(target)) return false;
  return true;
}

// True when every requested drive is one of the source's, so nothing is added. This is not the
// opposite of isSourceTargetDisjoint(): a source on A and B with a request for A, B and C makes
// both false, and an empty request makes both true.
bool StorLibModify::isSourceTargetNonDisjoint() const {
  for (const ChunkSpec& target : spec_->chunks)
    if (isTargetChunkDisjoint(target)) return false;
  return true;
}

bool StorLibModify::isSourceChunkJoint(const Chunk& source) const {
  for (const ChunkSpec& target : spec_->chunks) {
    if (target.deviceID == engine::kUnsetId) continue;
    if (target.channelID == channelOf(source) && target.deviceID == deviceOf(source)) return true;
  }
  KyvLogMsg(KYV_LOG_ERROR, "Source and target are NOT disjoint (%d,%d)", static_cast<int>(channelOf(source)),
            static_cast<int>(deviceOf(source)));
  return false;
}

// Looks from the source's side, so extra drives in the request do not matter. It stops at the
// first source drive that is missing from it.
bool StorLibModify::isSourceSubsetOfTarget() const {
  for (Chunk* source : sourceChunks_) {
    if (deviceOf(*source) == engine::kUnsetId) continue;
    if (!isSourceChunkJoint(*source)) return false;
  }
  return true;
}

// Compares physical drives, not logical ones: a request is held back even if the morphing logical
// drive is a different one that merely shares a disk with it. sourceChunks_ is checked too, since
// spare drives of the source are not in the request.
bool StorLibModify::anyMorphingComponents() const {
  for (LogicalDrive* drive : engine::logicalDrivesOf(adapter_)) {
    if (!isMorphing(*drive)) continue;
    for (Chunk* busy : chunksOf(drive)) {
      for (const ChunkSpec& c : spec_->chunks) {
        if (c.channelID == channelOf(*busy) && c.deviceID == deviceOf(*busy)) {
          KyvLogMsg(KYV_LOG_ERROR, "Chunk in ldspec is morphing");
          return true;
        }
      }
      for (Chunk* source : sourceChunks_) {
        if (channelOf(*source) == channelOf(*busy) && deviceOf(*source) == deviceOf(*busy)) {
          KyvLogMsg(KYV_LOG_ERROR, "Source Chunk is morphing");
          return true;
        }
      }
    }
  }
  return false;
}

// Each drive is compared with the first one found, which is enough to detect a second interface
// type. Drives that cannot be found are skipped, so they never count as a mix.
bool StorLibModify::targetHasMixedTech() const {
  const HardDrive* first = nullptr;
  for (const ChunkSpec& c : spec_->chunks) {
    HardDrive* drive = engine::driveAt(adapter_, c.channelID, c.deviceID);
    if (drive == nullptr) continue;
    if (first == nullptr) first = drive;
    if (drive->getInterfaceType() != first->getInterfaceType()) return true;
  }
  return false;
}

ACCESS_NAMESPACE_END
