// Changing a logical drive's shape on the controller: a morph to another
// level, member set or size, a stripe-size change, a capacity increase, and
// a snapshot relation with another drive. Each only starts the change; the
// next tree build shows the new shape.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Devices/QelMemberDriveRole.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelHolders.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Logical/QelMorphPartners.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/create/RezMorphContainer.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"

// Every public operation runs in a frame that hands it a Ret, checks the request against the
// object tree, and only then opens a write handle for the controller call. modify, setStripeSize
// and increaseSize all go through RezMorphContainer; the first takes the new shape from the
// request, while the other two resend the type and block size in the drive's record. The task
// priority is sent after a morph has been accepted, so trouble there is logged and does not turn
// the result into a failure. The snapshot methods decide by the snapshotType of the drives which
// containers may be named. The tree objects themselves are not changed here.
STOR_NAMESPACE_BEGIN

namespace {

// The code returned when the request and the object tree disagree, as opposed to a malformed
// parameter.
constexpr unsigned int kTreeMismatch = 6;
constexpr size_t kMaxMorphMembers = 256;
constexpr unsigned int kRezMirror = 1, kRezVolume = 3;
constexpr int kSnapshotNone = 0, kSnapshotCopy = 2;
constexpr unsigned int kSnapshotCreate = 0, kSnapshotCreateAlternate = 8, kSnapshotRemove = 2;
constexpr size_t kSnapshotParameters = 40;
constexpr uint64_t kUnsetId = 0x7fffffff;

// The devices of the chunks, in order. A chunk list that cannot be sent
// (none, too many, a member that is not a hard drive of this controller)
// is refused and nothing goes to the controller.
bool morphDevices(QelAdapter& adapter, const std::vector<ChunkSpec>& chunks, std::vector<REZ_STORAGE_DEVICE>& out,
                  Ret& ret) {
  if (chunks.empty()) {
    QEL_BAD_PARAMETER(ret, "no chunks specified", 0);
    return false;
  }
  // 256 members are accepted, 257 are refused.
  if (chunks.size() > kMaxMorphMembers) {
    QEL_BAD_PARAMETER(ret, "too many chunks specified", static_cast<int>(chunks.size()));
    return false;
  }
  for (size_t i = 0; i < chunks.size(); ++i) {
    Addr at(adapter.getAddr2().getAdapterID());
    at.setChannelID(chunks[i].channelID);
    at.setDeviceID(chunks[i].deviceID);
    RaidObject* found = adapter.getObject(at);
    if (found == nullptr) {
      QEL_BAD_PARAMETER(ret, "member not found", static_cast<int>(i));
      return false;
    }
    // Stricter than the HardDrive test in modify, because attachment() belongs to the controller
    // family's own class.
    if (!found->isInstanceOf("QelHardDrive")) {
      QEL_BAD_PARAMETER(ret, "member not a HardDrive", static_cast<int>(i));
      return false;
    }
    QelPhysicalDeviceAttach* attach = static_cast<QelHardDrive*>(found)->attachment();
    if (attach == nullptr) {
      QEL_BAD_PARAMETER(ret, "bad member attachment", static_cast<int>(i));
      return false;
    }
    // The device is copied by value. After a refusal out may hold the devices before the bad one,
    // so callers must not use it when the result is false.
    out.push_back(*attach->rezDevice());
  }
  return true;
}

void treeMismatch(Ret& ret, const char* text) { QEL_API_ERROR(ret, text, kTreeMismatch); }

// The chunks that stand for the logical drive's dedicated spares carry no
// member: a drive the logical drive keeps as its spare is no member of it.
constexpr int kSpareChunk = 3;

// The nodes are cast without a check, so the list must come from a filter on "Chunk".
bool isOwnMember(const ChunkSpec& spec, const std::vector<RaidObject*>& ownChunks) {
  for (RaidObject* node : ownChunks) {
    if (static_cast<const Chunk*>(node)->getChunkType() == kSpareChunk) continue;
    const Addr2& at = node->getAddr2();
    // A chunk whose device ID is unset matches nothing, so a request cannot claim a missing
    // member's place as its own.
    if (at.deviceID != kUnsetId && at.channelID == spec.channelID && at.deviceID == spec.deviceID) return true;
  }
  return false;
}

// A drive that is to take a new member must be free for it: no spare, no
// JBOD, not dead. False with ret set otherwise.
bool newMemberAllowed(const HardDrive& drive, size_t index, Ret& ret) {
  // The JBOD test comes first, so its text wins when the drive also has a refused role. A null
  // text means the drive may be used.
  const char* refused = drive.jbod ? "JBOD configured drive specified as logical drive member" : qelRefusedMemberRole(drive);
  if (refused == nullptr) return true;
  QEL_BAD_PARAMETER(ret, refused, static_cast<int>(index));
  return false;
}

// Whether the requested member fits the drive: an existing member of the
// logical drive, or a new one that starts at the drive's largest free
// extent and does not outgrow it. The free extents leave out the sectors
// the controller reserves at both ends of a drive, as the chunk placement
// of a creation or migration request does.
bool memberFits(const ChunkSpec& spec, HardDrive& drive, const std::vector<RaidObject*>& ownChunks) {
  if (isOwnMember(spec, ownChunks)) return true;
  // The free extents have to be set up before the largest is read.
  drive.InitFreeSpace(0);
  const FreeSpace& largest = drive.getFreeSpace().getLargest();
  // With a largest extent of 1000 sectors at 2048, start 2048 and count 1000 fit; start 2049 or
  // count 1001 does not. A drive with no free space fits nothing.
  return largest.numSectors != 0 && spec.start == largest.startSector && spec.count <= largest.numSectors;
}

// Takes no Ret: the morph is already accepted when a delay fails, so the failure is only traced.
void traceDelayFailure(const char* role, unsigned int status) {
  QelTracePrintf("RezContainer(x,x,REZ_CO_SET_DELAY,x,x) - %s, rezStatus=%d", role, static_cast<int>(status));
}

// The members of each span of a request: two-level RAID levels group their
// members by the chunks' group numbers, every other level is one span.
std::vector<uint32_t> spanSizes(const LogicalDriveSpec& spec) {
  const int level = spec.raidLevel;
  const bool twoLevel = level == 8 || level == 9 || level == 10 || level == 11 || level == 12 || level == 17 ||
                        level == 19;
  if (!twoLevel) return {static_cast<uint32_t>(spec.chunks.size())};
  std::vector<std::pair<unsigned long, uint32_t>> groups;
  // Spans are kept in order of first appearance, and a group's chunks need not be adjacent: groups
  // 0, 1, 0, 1 give sizes 2 and 2.
  for (const ChunkSpec& chunk : spec.chunks) {
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == chunk.group; });
    if (found == groups.end()) {
      groups.push_back({chunk.group, 1});
    } else {
      ++found->second;
    }
  }
  std::vector<uint32_t> sizes;
  for (const auto& g : groups) sizes.push_back(g.second);
  return sizes;
}

}  // namespace

// Adds up the data blocks of each span, using the first chunk's count for every member. Level 11
// with two groups of 3 members and 1000 blocks each gives (2 + 2) * 1000 = 4000. An empty request
// gives 0, which also protects the access to the first chunk.
unsigned long long QelBasicLogicalDrive::morphDataBlocks(const LogicalDriveSpec& spec) const {
  if (spec.chunks.empty()) return 0;
  const unsigned long long c = spec.chunks.front().count;
  const int level = spec.raidLevel;
  unsigned long long total = 0;
  for (uint32_t m : spanSizes(spec)) {
    unsigned long long dataMembers = m;
    switch (level) {
      // Mirrored levels keep half: level 10 with two groups of 2 counts one data member per group.
      case 1: case 2: case 9: case 10:
        dataMembers = m / 2;
        break;
      case 3: case 4: case 5: case 11:
        // The test keeps the unsigned subtraction from wrapping when a span has no member to spare
        // for parity.
        dataMembers = m > 1 ? m - 1 : 0;
        break;
      case 6: case 7: case 12:
        dataMembers = m > 2 ? m - 2 : 0;
        break;
      case 16: case 17: case 18: case 19: {
        unsigned long long p = 0, d = 0;
        // The same table that gives the parity space gives the data share: 6 members of 1000
        // blocks with 2 parity and 4 data parts hold 6 * 1000 * 4 / 6 = 4000. The continue goes on
        // to the next span, past the sum below the switch.
        if (raid6Shares(level == 18 || level == 19, m, p, d)) {
          // The product is formed in 128 bits, so multiplying before the division cannot overflow
          // on large drives.
          total += static_cast<unsigned long long>(static_cast<unsigned __int128>(m) * c * d / (p + d));
          continue;
        }
        // Without a table entry, two members' worth of parity is assumed.
        dataMembers = m > 2 ? m - 2 : 0;
        break;
      }
      // The remaining levels have no redundancy to subtract, so all members count as data.
      default:
        break;
    }
    total += dataMembers * c;
  }
  return total;
}

// Goes from cheap checks to the irreversible step: the drive and every member are looked up in the
// tree, level and list are checked, then the morph is sent, and last the priority is passed to the
// containers involved.
Ret QelBasicLogicalDrive::modify(const LogicalDriveSpec& spec) {
  return qelRunOperation("QelBasicLogicalDrive::modify()", [&](Ret& ret) {
    const STORID_T adapterID = qelAdapter->getAddr2().getAdapterID();
    Addr self(adapterID);
    self.setLogicalDriveID(getAddr2().logicalDriveID);
    // The drive must still be found under its ID in the adapter's tree before a change to it is
    // scheduled.
    if (qelAdapter->getObject(self) == nullptr) {
      treeMismatch(ret, "RezMorphContainer()");
      return;
    }
    FilterCollection chunks(this);
    chunks.apply("Chunk", false);
    const std::vector<RaidObject*> ownChunks = chunks.resultSet;
    for (size_t i = 0; i < spec.chunks.size(); ++i) {
      const ChunkSpec& chunk = spec.chunks[i];
      Addr at(adapterID);
      at.setChannelID(chunk.channelID);
      at.setDeviceID(chunk.deviceID);
      RaidObject* found = qelAdapter->getObject(at);
      // A member that is missing here is reported as a mismatch with the tree, not as a bad
      // parameter.
      if (found == nullptr || !found->isInstanceOf("HardDrive")) {
        treeMismatch(ret, "RezMorphContainer()");
        return;
      }
      // Every added drive is checked before anything is sent, so that a
      // refusal leaves the controller as it was.
      if (!isOwnMember(chunk, ownChunks) && !newMemberAllowed(*static_cast<HardDrive*>(found), i, ret)) return;
      // Runs after the role check, so a spare or JBOD drive is refused with its specific reason
      // and not with this general one.
      if (!memberFits(chunk, *static_cast<HardDrive*>(found), ownChunks)) {
        treeMismatch(ret, "RezMorphContainer(): Mismatch in scheduled configuration spec and the current configuration");
        return;
      }
    }
    const unsigned int newType = getRezRaidLevel(spec.raidLevel, EnumInitMethod(0));
    // Zero means that the level has no counterpart on the controller.
    if (newType == 0) {
      QEL_BAD_PARAMETER(ret, "invalid RAID level", spec.raidLevel);
      return;
    }
    // An empty list passes the loop above without a check, so it is refused here, before a write
    // handle is opened.
    if (spec.chunks.empty()) {
      QEL_BAD_PARAMETER(ret, "no members specified", 0);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      std::vector<REZ_STORAGE_DEVICE> devices;
      if (!morphDevices(*qelAdapter, spec.chunks, devices, ret)) return;
      // The controller takes the container's new size; a request names
      // each member's sectors, the first member's standing for all.
      const uint64_t sizeInBytes = morphDataBlocks(spec) * (spec.blockSize == 4096 ? 4096u : 512u);
      // Mirror and volume types are sent with stripe 0; the requested stripe size is ignored for
      // them.
      const unsigned int stripe =
          newType == kRezMirror || newType == kRezVolume ? 0 : getRezStripeSize(spec.stripeSize);
      const tag_REZ_CONTAINER container = info->containerRef();
      const unsigned int status = RezMorphContainer(handle, &container, newType, static_cast<unsigned int>(devices.size()),
                                                    devices.data(), stripe, sizeInBytes, 0, spec.blockSize);
      if (!QEL_CALL_SUCCEEDED(ret, "RezMorphContainer()", status)) return;
      unsigned int delay = getRezDelay(spec.taskPriority);
      RezContainerInfoGrabber fresh;
      // The record is read again because the partners that the morph brought in are not in the
      // copy taken at the last build. This read uses the adapter's ordinary handle.
      const unsigned int read = RezGetContainerInfo2(qelAdapter->getHandle(), 0, &container,
                                                     fresh.pContainerInfoExtnd, RezContainerInfoGrabber::kSize);
      // The morph has already been accepted, so ret stays a success. No delay is sent in this
      // case, not even to the original container.
      if (read != REZ_STS_SUCCESS) {
        QelErrorPrintf(__FILE__, __LINE__, "RezGetContainerInfo2(), rezStatus=%d", static_cast<int>(read));
        return;
      }
      auto setDelay = [&](const tag_REZ_CONTAINER& c, const char* role) {
        const unsigned int s = RezContainer(handle, &c, REZ_CO_SET_DELAY, &delay);
        if (s != REZ_STS_SUCCESS) traceDelayFailure(role, s);
      };
      setDelay(container, "Pre-MorphOriginal");
      // Applies the same delay to each partner named in the fresh record, so both sides of the
      // morph get the requested priority.
      qelForEachMorphPartner(reinterpret_cast<const unsigned char*>(fresh.pContainerInfoExtnd), setDelay);
    });
  });
}

// Sends the current type and block size with no devices and size 0, so the stripe size is the only
// new value in the request.
Ret QelBasicLogicalDrive::setStripeSize(EnumStripeSize stripe) {
  return qelRunOperation("QelBasicLogicalDrive::setStripeSize()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      const tag_REZ_CONTAINER container = info->containerRef();
      const unsigned int status = RezMorphContainer(handle, &container, info->u32(CI_EXTENDED_TYPE), 0, nullptr,
                                                    getRezStripeSize(stripe), 0, 0, info->u32(LDI_BLOCK_SIZE));
      QEL_CALL_SUCCEEDED(ret, "RezMorphContainer()", status);
    });
  });
}

// The chunk list supplies the devices to send and, through its first entry, the new size. Unlike
// modify, this does not check free extents.
Ret QelBasicLogicalDrive::increaseSize(const std::vector<ChunkSpec>& chunks, EnumPriorityLevel priority) {
  return qelRunOperation("QelBasicLogicalDrive::increaseSize()", [&](Ret& ret) {
    FilterCollection own(this);
    own.apply("Chunk", false);
    for (size_t i = 0; i < chunks.size(); ++i) {
      Addr at(qelAdapter->getAddr2().getAdapterID());
      at.setChannelID(chunks[i].channelID);
      at.setDeviceID(chunks[i].deviceID);
      RaidObject* found = qelAdapter->getObject(at);
      // Entries that are no hard drive are passed over here, since morphDevices refuses them later
      // with their index. The drive's own members need no role check.
      if (found == nullptr || !found->isInstanceOf("HardDrive") || isOwnMember(chunks[i], own.resultSet)) continue;
      if (!newMemberAllowed(*static_cast<HardDrive*>(found), i, ret)) return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      std::vector<REZ_STORAGE_DEVICE> devices;
      if (!morphDevices(*qelAdapter, chunks, devices, ret)) return;
      // Sectors are the container's own blocks.
      const uint32_t blockSize = info->u32(LDI_BLOCK_SIZE);
      const tag_REZ_CONTAINER container = info->containerRef();
      // The size is the first chunk's count in bytes: 1000 sectors at 4096 give 4096000, and a
      // recorded block size of 0 is counted as 512. Taking the first element is valid because
      // morphDevices has already refused an empty list.
      const unsigned int status =
          RezMorphContainer(handle, &container, info->u32(CI_EXTENDED_TYPE), static_cast<unsigned int>(devices.size()),
                            devices.data(), 0, chunks.front().count * (blockSize == 0 ? 512u : blockSize), 0, blockSize);
      if (!QEL_CALL_SUCCEEDED(ret, "RezMorphContainer()", status)) return;
      unsigned int delay = getRezDelay(priority);
      const unsigned int delayStatus = RezContainer(handle, &container, REZ_CO_SET_DELAY, &delay);
      // The increase is already accepted, so a failed delay is logged and ret is left alone.
      if (delayStatus != REZ_STS_SUCCESS) {
        QelErrorPrintf(__FILE__, __LINE__, "RezContainer(x, x, REZ_CO_SET_DELAY, x), rezStatus=%d",
                       static_cast<int>(delayStatus));
      }
    });
  });
}

Ret QelBasicLogicalDrive::createSnapshot(const Addr& target, bool flag) {
  return qelRunOperation("QelBasicLogicalDrive::createSnapshot()", [&](Ret& ret) {
    RaidObject* found = qelAdapter->getChild(target, true);
    // Tested before the target, so a controller without the feature answers "not supported" even
    // for a bad address.
    if (getAdapter()->getFeature(featSnapshot) == 0) {
      QEL_NOT_SUPPORTED(ret, "FeatSnapshot");
      return;
    }
    // Compares the exact type name, which makes the cast below valid; a drive of any other type is
    // refused.
    if (found == nullptr || strcmp(found->typeName(), "QelBasicLogicalDrive") != 0) {
      QEL_BAD_PARAMETER(ret, "invalid target Addr", 0);
      return;
    }
    auto* targetDrive = static_cast<QelBasicLogicalDrive*>(found);
    // Both ends have to be free of a relation, and each has its own message so the caller can tell
    // which one is taken.
    if (targetDrive->snapshotType != kSnapshotNone) {
      QEL_BAD_PARAMETER(ret, "target logical drive is already in a snapshot relationship", 0);
      return;
    }
    if (snapshotType != kSnapshotNone) {
      QEL_BAD_PARAMETER(ret, "source logical drive is already in a snapshot relationship", 0);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      unsigned char parameters[kSnapshotParameters] = {};
      const tag_REZ_CONTAINER source = info->containerRef();
      const tag_REZ_CONTAINER copy = targetDrive->info->containerRef();
      const unsigned int status =
          RezSnapshot(handle, flag ? kSnapshotCreateAlternate : kSnapshotCreate, &source, &copy, parameters, 0);
      QEL_CALL_SUCCEEDED(ret, "RezSnapshot(x, REZ_SO_CREATE, x, x, x)", status);
    });
  });
}

Ret QelBasicLogicalDrive::removeSnapshot() {
  return qelRunOperation("QelBasicLogicalDrive::removeSnapshot()", [&](Ret& ret) {
    if (snapshotType == kSnapshotNone) {
      QEL_BAD_PARAMETER(ret, "specified logical drive is not in a snapshot relationship", 0);
      return;
    }
    // The removal normally names this drive. If this drive is the copy, the source is named
    // instead, unless the source is in state 1; then the copy's own container is used.
    QelBasicLogicalDrive* chosen = this;
    if (snapshotType == kSnapshotCopy) {
      Addr at(qelAdapter->getAddr2().getAdapterID());
      at.setLogicalDriveID(snapshotPartnerID);
      RaidObject* partner = qelAdapter->getChild(at, true);
      // A copy whose source cannot be found ends in a refusal, and nothing is sent.
      if (partner == nullptr || strcmp(partner->typeName(), "QelBasicLogicalDrive") != 0) {
        QEL_BAD_PARAMETER(ret, "could not find snapshot source logical drive", 0);
        return;
      }
      auto* source = static_cast<QelBasicLogicalDrive*>(partner);
      if (static_cast<int>(source->getState()) != 1) chosen = source;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      const tag_REZ_CONTAINER container = chosen->info->containerRef();
      const unsigned int status = RezSnapshot(handle, kSnapshotRemove, &container, nullptr, nullptr, 0);
      QEL_CALL_SUCCEEDED(ret, "RezSnapshot(x, REZ_SO_REMOVE, x, x, x)", status);
    });
  });
}

STOR_NAMESPACE_END
