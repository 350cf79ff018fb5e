// The creation engine's request building: drive checks, per-level drive rules
// and chunk sizes, spans and their regrouping by enclosure, cache settings,
// initialisation method, priority and the generated name.
#include <cstdio>
#include <set>
#include <strings.h>

#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Builds the specification that the library call receives. buildLogicalDriveSpec() works in a
// fixed order: name and priority, drive checks, chunk size, cache and initialisation settings, the
// spreading of spans over enclosures, and last the free-space search. Later steps rely on fields
// set by earlier ones, above all spanCount_, quickInitDefault_ and sizeBlocks_.
// buildRaidVolumeSpec() is the shorter path for volumes made of existing logical drives. Both need
// the specification and fields prepared by the loading step.
ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// A drive with 5 chunks passes checkMemberDrives(), one with 6 is refused.
constexpr unsigned kMostChunksPerDrive = 5;
// Size of the counter table in configEnclRedundancy(), so usable enclosure ids run from 0 to 31.
constexpr unsigned kEnclosureSlots = 32;
constexpr uint64_t k4KBlock = 4096;

unsigned chunkChildrenOf(const HardDrive& drive) {
  unsigned count = 0;
  for (RaidObject* child : drive.getChildren()) {
    if (child != nullptr && child->isInstanceOf("Chunk")) ++count;
  }
  return count;
}

// The RAID-6 table of a level: RAID6RS for the RS levels, RAID6 otherwise.
EnumRaidLevel raid6TableOf(EnumRaidLevel level) {
  return level == RAID6RS || level == RAID60RS ? RAID6RS : RAID6;
}

}  // namespace

// Compares every member with the first and reports through anyJbod whether one is a JBOD. A JBOD
// is not refused here, because a simple volume may be made from one; buildLogicalDriveSpec()
// decides that.
int StorLibCreate::checkMemberDrives(Adapter* adapter, bool& anyJbod) {
  anyJbod = false;
  HardDrive* first = nullptr;
  const bool fourK = adapter->getFeature(feat4KSupport) == 1;
  const bool mixedArrays = adapter->getFeature(featMixedArrays) != 0;
  for (const ChunkSpec& chunk : spec_->chunks) {
    HardDrive* drive = engine::driveAt(adapter, chunk.channelID, chunk.deviceID);
    if (drive == nullptr || drive->VandrellAssigned) {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid Disk");
      return 3;
    }
    if (chunkChildrenOf(*drive) > kMostChunksPerDrive) {
      KyvLogMsg(KYV_LOG_ERROR, "Too Many Chunks");
      return 3;
    }
    if (first == nullptr) first = drive;
    // With 4K support all drives must match the first: 4096 with 4096 passes, 4096 with 512 does
    // not. Without it, a drive with 4096-byte blocks is refused outright.
    if (fourK ? drive->blockSize != first->blockSize : drive->blockSize == k4KBlock) return 3;
    if (!mixedArrays && drive->getInterfaceType() != first->getInterfaceType()) {
      KyvLogMsg(KYV_LOG_ERROR, "Mixed Technology Disks");
      return 3;
    }
    if (drive->jbod) anyJbod = true;
  }
  return 0;
}

// The per-drive chunk size of the level before rounding; 0 or the refusal.
int StorLibCreate::chunkSizeForLevel(uint64_t& chunk) {
  // The getMinChunks() test in buildLogicalDriveSpec() must come first, since divisors such as n -
  // 1 and n - 2 would reach 0 for 1 or 2 drives.
  const uint64_t n = driveCount_;
  auto invalidCount = [] {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid Num Of Disks");
    return 3;
  };
  auto spanned = [this] {
    if (setSpannedArrays() == 0) return 0;
    KyvLogMsg(KYV_LOG_ERROR, "setSpannedArrays() returned false");
    return 3;
  };
  switch (raidLevel_) {
    case RAID0:
      quickInitDefault_ = 1;
      // Rounded up so that the whole size fits: 1000 sectors on 3 drives need 334 each.
      chunk = engine::ceilDiv(sizeBlocks_, n);
      return 0;
    case RAID1:
    case SPANNED_VOLUME:
      chunk = sizeBlocks_;
      return 0;
    case RAID1E:
      // Every sector is stored twice, so 3000 sectors on 3 drives take 2 * 1000 = 2000 each.
      chunk = 2 * engine::ceilDiv(sizeBlocks_, n);
      return 0;
    case RAID5:
      // One drive's worth goes to parity: 3000 sectors on 4 drives take 1000 each.
      chunk = engine::ceilDiv(sizeBlocks_, n - 1);
      return 0;
    case RAID5EE:
      // Parity and the built-in spare take two drives' worth: 3000 sectors on 5 drives take 1000
      // each.
      chunk = engine::ceilDiv(sizeBlocks_, n - 2);
      return 0;
    case RAID10: {
      if (n % 2 != 0) return invalidCount();
      if (spanned() != 0) return 3;
      useEnclosureRedundancy_ = true;
      // Half of the space holds copies: 3000 sectors on 6 drives take 1000 each.
      chunk = 2 * engine::ceilDiv(sizeBlocks_, n);
      return 0;
    }
    case RAID50: {
      useEnclosureRedundancy_ = true;
      const uint64_t s = spanCount_;
      // Each span is a RAID 5 of its own, so the drives must divide evenly into at least 2 spans
      // of at least 3. Six drives in 2 spans pass, 8 in 3 do not.
      if (s <= 1 || n % s != 0 || n / s < 3) return invalidCount();
      if (spanned() != 0) return 3;
      // One parity share per span is left out: 4000 sectors on 6 drives in 2 spans take 4000 / 4 =
      // 1000 each.
      chunk = engine::ceilDiv(sizeBlocks_, n - s);
      return 0;
    }
    case RAID60:
    case RAID60RS: {
      useEnclosureRedundancy_ = true;
      const uint64_t s = spanCount_;
      // As for RAID 50, but a span needs 4 drives, so 8 drives in 2 spans is the smallest case.
      if (s <= 1 || n % s != 0 || n / s < 4) return invalidCount();
      if (spanned() != 0) return 3;
      const unsigned perSpan = static_cast<unsigned>(n / s);
      int check = CommonFunctions::check_raid6_limits(perSpan, static_cast<EnumStripeSize>(stripeSizeKB_),
                                                      raid6TableOf(raidLevel_));
      if (check != 0) {
        KyvLogMsg(KYV_LOG_ERROR, "RAID 60/60RS : check_raid6_limits() failed, returned non-zero value");
        return check;
      }
      check = CommonFunctions::set_raid6_chunksize(sizeBlocks_, chunk, perSpan, raid6TableOf(raidLevel_));
      if (check != 0) {
        KyvLogMsg(KYV_LOG_ERROR, "RAID 60/60RS : set_raid6_chunksize() failed, returned non-zero value");
        return check;
      }
      // The helper was given the whole size but the drive count of one span, so its result is
      // shared out: with 2 spans, 1200 becomes 600.
      chunk /= s;
      return 0;
    }
    case SIMPLE_VOLUME:
      quickInitDefault_ = 1;
      chunk = sizeBlocks_;
      return 0;
    case RAID6:
    case RAID6RS: {
      int check = CommonFunctions::check_raid6_limits(static_cast<unsigned>(n),
                                                      static_cast<EnumStripeSize>(stripeSizeKB_),
                                                      raid6TableOf(raidLevel_));
      if (check != 0) {
        KyvLogMsg(KYV_LOG_ERROR, "RAID 6/6RS : check_raid6_limits() failed, returned non-zero value");
        return check;
      }
      chunk = engine::ceilDiv(sizeBlocks_, n - 2);
      check = CommonFunctions::set_raid6_chunksize(sizeBlocks_, chunk, static_cast<unsigned>(n),
                                                   raid6TableOf(raidLevel_));
      if (check != 0) {
        KyvLogMsg(KYV_LOG_ERROR, "RAID 6/6RS : set_raid6_chunksize() failed, returned non-zero value");
        return check;
      }
      return 0;
    }
    default:
      // Levels without a case end here; RAID 3 is one, although creationLevelOfName() knows its
      // name.
      return invalidCount();
  }
}

// Fills spec_ for a drive built from chunks and returns the code of the first step that fails.
int StorLibCreate::buildLogicalDriveSpec(Adapter* adapter) {
  KyvTrace("Entering StorLibCreate::buildLogicalDriveSpec()");
  auto finish = [](int result) {
    KyvTrace("Exiting StorLibCreate::buildLogicalDriveSpec()");
    return result;
  };
  const std::string name = name_.empty() ? buildLogicalDriveName(adapter) : name_;
  spec_->setName(name.c_str());
  // The request's text wins over the adapter's default; if neither applies, the specification
  // keeps the priority it had.
  if (priorityText_ == "high") {
    spec_->taskPriority = static_cast<EnumPriorityLevel>(2);
  } else if (adapter->getFeature(featDefaultLDTaskPriority) == 1) {
    spec_->taskPriority = static_cast<EnumPriorityLevel>(adapter->defaultLDTaskPriority);
  }
  bool anyJbod = false;
  if (const int drives = checkMemberDrives(adapter, anyJbod); drives != 0) return finish(drives);
  // A size of 0 is let through, since it stands for the largest fit and not for a small drive.
  if (sizeBlocks_ != 0 && sizeBlocks_ < engine::kSmallestSectors) {
    KyvLogMsg(KYV_LOG_ERROR, "LD too small");
    return finish(3);
  }
  if (driveCount_ < CommonFunctions::getMinChunks(raidLevel_, spanCount_)) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid Num Of Disks");
    return finish(3);
  }
  if (raidLevel_ == SIMPLE_VOLUME && anyJbod) sizeBlocks_ = 0;
  uint64_t chunk = 0;
  if (const int sized = chunkSizeForLevel(chunk); sized != 0) return finish(sized);
  // A JBOD may only become a simple volume, and only on its own. promoteJbod_ then makes
  // findChunkSpace() take the promotion search.
  if (anyJbod) {
    if (raidLevel_ != SIMPLE_VOLUME) {
      KyvLogMsg(KYV_LOG_ERROR, "One or more of the selected disks is a JBOD");
      return finish(3);
    }
    if (driveCount_ != 1) {
      KyvLogMsg(KYV_LOG_ERROR, "Only one JBOD at a time may be converted to a simple volume");
      return finish(3);
    }
    promoteJbod_ = true;
    sizeBlocks_ = 0;
    chunk = 0;
  }
  if (sizeBlocks_ == 0) {
    chunk = 0;
  } else {
    // Raises the chunk to a multiple of the stripe, at 2 sectors of 512 bytes per KB and with a
    // step of at least 128. At 256 KB the step is 512, so 1000 becomes 1024.
    chunk = engine::roundUp(chunk, stripeSizeKB_ < 64 ? 128 : 2 * uint64_t{stripeSizeKB_});
  }
  if (spec_->chunks.empty()) {
    spec_->blockSize = 0xFFFFFFFFu;
  } else {
    // checkMemberDrives() has already refused a request with a missing drive, so this lookup is
    // used without a null test.
    HardDrive* first = engine::driveAt(adapter, spec_->chunks.front().channelID, spec_->chunks.front().deviceID);
    spec_->blockSize = static_cast<unsigned int>(first->blockSize);
  }
  spec_->raidLevel = raidLevel_;
  spec_->stripeSize = static_cast<EnumStripeSize>(stripeSizeKB_);
  setCacheMode(adapter);
  setInitMethod(adapter);
  // Must follow chunkSizeForLevel(), which has given the chunks their first groups; this step may
  // replace them.
  if (useEnclosureRedundancy_) configEnclRedundancy(adapter);
  // Comes last because it needs the final chunk size, and because the searches for simple volumes
  // reset the specification from the level and name set above.
  return finish(findChunkSpace(adapter, *spec_, chunk, raidLevel_, driveCount_));
}

// Numbers the chunks span by span in list order: six drives in RAID 10 give 3 spans and the groups
// 0, 0, 1, 1, 2, 2. Too short a list gives 3.
int StorLibCreate::setSpannedArrays() {
  // From 6 drives on, RAID 10 has one span per pair, so 8 drives give 4; with fewer it has 2.
  if (raidLevel_ == RAID10) spanCount_ = driveCount_ >= 6 ? driveCount_ / 2 : 2;
  const uint32_t perSpan = spanCount_ == 0 ? 0 : driveCount_ / spanCount_;
  size_t next = 0;
  for (uint32_t span = 0; span < spanCount_; ++span) {
    for (uint32_t i = 0; i < perSpan; ++i, ++next) {
      if (next >= spec_->chunks.size()) {
        KyvLogMsg(KYV_LOG_ERROR, "setSpannedArrays() [internal] failed !!");
        return 3;
      }
      spec_->chunks[next].group = span;
    }
  }
  return 0;
}

// Tries to spread the drives of each span over different enclosures. It reports no failure to the
// caller: when the layout does not suit, the list-order groups of setSpannedArrays() are used.
void StorLibCreate::configEnclRedundancy(Adapter* adapter) {
  KyvTrace("Entering StorLibCreate::configEnclRedundancy()");
  // Drives per enclosure at first; the last loop counts the entries down to hand out group
  // numbers.
  unsigned counts[kEnclosureSlots] = {};
  const size_t members = std::min<size_t>(driveCount_, spec_->chunks.size());
  auto done = [] { KyvTrace("Exiting StorLibCreate::configEnclRedundancy()"); };
  for (size_t i = 0; i < members; ++i) {
    HardDrive* drive = engine::driveAt(adapter, spec_->chunks[i].channelID, spec_->chunks[i].deviceID);
    if (drive == nullptr) continue;  // step 5 names the missing drive
    if (drive->getEnclosureID() >= kEnclosureSlots) {
      KyvLogMsg(KYV_LOG_ERROR, "Enclosure ID of this harddrive is either NDEF or > MAX_MEMERS i.e. 32");
      return done();
    }
    ++counts[drive->getEnclosureID()];
  }
  unsigned enclosures = 0;
  unsigned perEnclosure = 0;
  for (unsigned count : counts) {
    if (count == 0) continue;
    // Each group takes one drive from every enclosure in use, so these must hold equal numbers: 2
    // and 2 pass, 3 and 1 do not.
    if (enclosures > 0 && count != perEnclosure) {
      KyvLogMsg(KYV_LOG_ERROR, "This should not happen with out stack coruption");
      return done();
    }
    perEnclosure = count;
    ++enclosures;
  }
  if (enclosures == 0) return done();
  // There are as many spans as drives in one enclosure: 8 drives in 2 enclosures make 4.
  spanCount_ = driveCount_ / enclosures;
  // The enclosure count is also the number of drives in a span, which is why a mirror wants
  // exactly 2, RAID 5 spans at least 3 and RAID 6 spans at least 4.
  if (raidLevel_ == RAID10 && enclosures != 2) {
    KyvLogMsg(KYV_LOG_ERROR, "for RAID10 enclosureCount should have been equal to 2");
    return done();
  }
  if (raidLevel_ == RAID50 && enclosures <= 2) {
    KyvLogMsg(KYV_LOG_ERROR, "for RAID50 enclosureCount should have been greater than 2");
    return done();
  }
  if ((raidLevel_ == RAID60 || raidLevel_ == RAID60RS) && enclosures <= 3) {
    KyvLogMsg(KYV_LOG_ERROR, "for RAID60/60RS enclosureCount should have been greater than 3");
    return done();
  }
  for (size_t i = 0; i < members; ++i) {
    HardDrive* drive = engine::driveAt(adapter, spec_->chunks[i].channelID, spec_->chunks[i].deviceID);
    if (drive == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Could Not Receive HardDrive");
      setSpannedArrays();
      return done();
    }
    if (drive->getEnclosureID() == engine::kUnsetId) {
      KyvLogMsg(KYV_LOG_ERROR, "EnclosureID for HardDrive is NDEF");
      setSpannedArrays();
      return done();
    }
    // For drives in enclosures A, A, B, B the counts start at 2 and the groups become 1, 0, 1, 0,
    // so each group has a drive in both.
    spec_->chunks[i].group = --counts[drive->getEnclosureID()];
  }
  done();
}

// Replaces the markers for unset values and copies the settings into spec_. A second run gives the
// same values, so findVolumeChunkSpace() can call it again after its reset.
void StorLibCreate::setCacheMode(Adapter* adapter) {
  // Read and write cache stay at 0 without cache support, but the tests below still turn the two
  // vandrell settings into 2 and 1.
  if (adapter->getFeature(featCacheSupport) <= 0) {
    readCacheSetting_ = 0;
    writeCacheSetting_ = 0;
    vandrellSetting_ = 0;
    vandrellWriteCacheSetting_ = 0;
  }
  if (readCacheSetting_ == 4) readCacheSetting_ = 2;
  if (writeCacheSetting_ == 4) writeCacheSetting_ = 2;
  if (vandrellSetting_ == 0) vandrellSetting_ = 2;
  if (vandrellWriteCacheSetting_ == 0) {
    vandrellWriteCacheSetting_ = 1;
    vandrellWritePolicySetting_ = 0;
  }
  spec_->readCacheSetting = static_cast<int>(readCacheSetting_);
  spec_->writeCacheSetting = static_cast<int>(writeCacheSetting_);
  spec_->vandrellPreferredSetting = static_cast<int>(vandrellSetting_);
  spec_->vandrellWriteCachePreferredSetting = static_cast<int>(vandrellWriteCacheSetting_);
  spec_->vandrellWriteCachePolicySetting = static_cast<int>(vandrellWritePolicySetting_);
}

// Later choices override earlier ones: 0, then a method by level, then the request's text. It must
// run after chunkSizeForLevel(), which sets quickInitDefault_ for RAID 0 and simple volumes.
void StorLibCreate::setInitMethod(Adapter* adapter) {
  int method = 0;
  if (quickInitDefault_ != 0) {
    method = 3;
  } else if ((raidLevel_ == RAID1 || raidLevel_ == RAID1E || raidLevel_ == RAID10) &&
             engine::hasFeature(adapter, featFastInit)) {
    method = 2;
  }
  if (strcasecmp(initMethodText_.c_str(), "quick") == 0) {
    // Without the feature the method chosen above stays, and the request goes on.
    if (engine::hasFeature(adapter, featQuickInit)) {
      method = 2;
    } else {
      KyvLogMsg(KYV_LOG_INFO, "Invalid Initialization Method, option ignored");
    }
  }
  spec_->initMethod = method;
}

// Enters each member logical drive as a chunk identified by its logical id. A partition on a
// member is only logged.
int StorLibCreate::buildRaidVolumeSpec(StorLibPlugin* lib) {
  Adapter* adapter = engine::adapterOf(lib, controllerId_);
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Could Not Obtain Adapter");
    return 3;
  }
  if (raidVolumeMembers_.size() < 2) {
    KyvLogMsg(KYV_LOG_ERROR, "Number of participant concrete pools < 2");
    return 3;
  }
  uint64_t total = 0;
  for (uint32_t member : raidVolumeMembers_) {
    LogicalDrive* drive = engine::logicalDriveAt(adapter, member);
    if (drive == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Unable to get logical drive");
      return 3;
    }
    if (drive->getHasPartition() != 0) KyvLogMsg(KYV_LOG_INFO, "Logical drive has partition");
    // The sum serves the size limit below and is not stored in the specification.
    total += drive->getDataSpace64();
    ChunkSpec chunk;
    chunk.setLogicalID(member);
    spec_->chunks.push_back(chunk);
  }
  // The members are taken whole, so a volume over the limit is refused and not shrunk as in
  // findChunkSpace().
  if (adapter->getFeature(feat64BitLBA) <= 0 && total / engine::kSectorsPerMiB > engine::kLargestMiBWithout64Bit) {
    KyvLogMsg(KYV_LOG_ERROR, "Size too large !!");
    return 3;
  }
  const std::string name = name_.empty() ? buildLogicalDriveName(adapter) : name_;
  spec_->setName(name.c_str());
  return 0;
}

// Takes the lowest logical id not in use and adds 1: with 0, 1 and 3 in use, 2 is free and the
// name is "Logical Device 3". It goes by ids, not by the names of existing drives.
std::string StorLibCreate::buildLogicalDriveName(Adapter* adapter) {
  std::set<unsigned long> taken;
  for (LogicalDrive* drive : engine::logicalDrivesOf(adapter)) taken.insert(engine::logicalIdOf(*drive));
  unsigned long free = 0;
  while (taken.count(free) != 0) ++free;
  char name[32];
  std::snprintf(name, sizeof(name), "Logical Device %lu", free + 1);
  return name;
}

ACCESS_NAMESPACE_END
