// Spares as the controller keeps them. A dedicated spare is named by the
// container's unique identifier (third word 2); the global spares by
// 0x80000000, or by 99 on controllers that do not announce the global word
// (supplement feature bit 4), with a third word of 0. Each assignment leaves
// a failover entry in block 2 of the spare's drive (0x92755 dedicated,
// 0x1FA11FA1 global) and each removal takes it away; destroying a container
// removes its dedicated spares. A drive that holds a partition of any
// container is in use and is refused as a spare, and so is a JBOD and a
// drive that is down or failed; a spare is global or dedicated (to one or
// more containers), never both at once. A rebuild that takes a spare takes
// it out of every set, and a spare that fails or is taken down leaves every
// set: a drive is a member or a spare, never both. A spare whose drive is
// gone stays listed (the drive may return) but is no rebuild target. A
// container that lost the data of a dead member (a mirror with no live
// member, a parity container with more dead members than it has parity)
// is rebuilt onto no spare. A leg of a two-level container takes a spare
// dedicated to that container before a global one. The global listing sets
// bit 31 of every slice it names; unused slots hold -1.

#include "sim/containers/SimFailover.h"

#include <algorithm>
#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimFreeSpace.h"
#include "sim/containers/SimMorph.h"
#include "sim/containers/SimRebuild.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kAssign = 41, kClear = 42, kList = 43, kSetDead = 72;
constexpr uint32_t kSpareDone = 82, kSpareData = 86, kSpareMarkedDead = 190;
// The controller's answer to a request it does not carry out; the library
// takes every word but the success words as a refusal.
constexpr uint32_t kSpareRefused = 83;
constexpr uint32_t kGlobalWord = 0x80000000u, kOldGlobalWord = 99;
constexpr uint32_t kDedicated = 2;
constexpr uint32_t kGlobalFeature = 1u << 4;
constexpr uint32_t kDedicatedMarker = 0x92755, kGlobalMarker = 0x1FA11FA1;
constexpr size_t kListSize = 4 + 4 * SimFailoverSets::kSlots;

class Failover {
 public:
  explicit Failover(SimController& controller) : controller_(controller) {}

  // The set a request names, or null when the words name none.
  std::vector<uint32_t>* setOf(uint32_t container, uint32_t kind, uint32_t* marker) {
    if (container == (knowsGlobalWord() ? kGlobalWord : kOldGlobalWord)) {
      *marker = kGlobalMarker;
      return kind == 0 ? &sets().global : nullptr;
    }
    if (kind != kDedicated || container == 0 || containerOfUid(container) == nullptr) return nullptr;
    *marker = kDedicatedMarker;
    return &sets().dedicated[container];
  }

  void assign(const SimCtRequest& request, SimCtReply& reply) {
    const uint32_t slice = request.p[1];
    SimDrive* drive = driveOfSlice(slice);
    reply.r[0] = kSpareRefused;
    // A drive that holds a logical drive's partition, or that a running
    // migration lays a member on, is in use, a JBOD is
    // the host's, and a drive that is down or failed stands by for nothing:
    // the controller makes none of them a spare, global or dedicated.
    if (drive == nullptr || holdsAnyPartition(slice) || simMorphTakes(controller_, slice) || drive->operations.jbod ||
        !simDriveServes(controller_, slice)) {
      return;
    }
    uint32_t marker = 0;
    std::vector<uint32_t>* set = setOf(request.p[0], request.p[2], &marker);
    if (set == nullptr || holdsTheOtherKind(*set, slice)) return;
    if (std::find(set->begin(), set->end(), slice) == set->end()) {
      if (set->size() >= SimFailoverSets::kSlots) return;
      set->push_back(slice);
      drive->metadata.addFailoverEntry(marker);
      controller_.containers().changed();
    }
    reply.r[0] = kSpareDone;
  }

  void clear(const SimCtRequest& request, SimCtReply& reply) {
    uint32_t marker = 0;
    std::vector<uint32_t>* set = setOf(request.p[0], request.p[2], &marker);
    reply.r[0] = kSpareRefused;
    if (set == nullptr) return;
    auto at = std::find(set->begin(), set->end(), request.p[1]);
    if (at == set->end()) return;
    set->erase(at);
    removeFailoverEntry(request.p[1], marker);
    controller_.containers().changed();
    reply.r[0] = kSpareDone;
  }

  void list(const SimCtRequest& request, SimCtReply& reply) {
    uint32_t marker = 0;
    const std::vector<uint32_t>* set = setOf(request.p[0], request.p[1], &marker);
    if (set == nullptr) {
      reply.r[0] = kSpareRefused;
      return;
    }
    const uint32_t topBit = marker == kGlobalMarker ? kGlobalWord : 0;
    reply.r[0] = kSpareData;
    reply.data.assign(kListSize, 0xFF);
    setRecordU32(reply.data.data(), 0, static_cast<uint32_t>(set->size()));
    for (size_t i = 0; i < set->size(); ++i) setRecordU32(reply.data.data(), 4 + 4 * i, (*set)[i] | topBit);
  }

  // After a member's partition was marked dead: with automatic failover
  // on, the dead partition of a redundant container moves onto a spare,
  // which leaves the spare sets.
  void failOver(uint32_t containerNumber, uint32_t key) {
    SimContainerSetup& setup = controller_.spec().containers;
    SimContainer* c = controller_.containers().container(containerNumber);
    if (setup.autoFailover == 0 || c == nullptr || !c->present || !isRedundant(*c)) return;
    for (SimPartition& p : setup.table) {
      if (p.ownerId() == 0 || p.primaryContainer() != containerNumber || (p.word(112) & 1u) != 0 ||
          p.deadKey() != key) {
        continue;
      }
      // With no copy of the member's data left, there is nothing to
      // rebuild: the container stays as it is and the spares stand by.
      if (!keepsDataOfDeadMember(*c)) return;
      uint32_t marker = 0;
      uint64_t start = 0;
      const int64_t spare = takeSpare(*c, p.quad(264), &marker, &start);
      if (spare < 0) return;
      // The drive now carries a member: it stands by for no other container.
      dropRoles(static_cast<uint32_t>(spare));
      p.at(static_cast<uint32_t>(spare), start, p.quad(264));
      p.flags(p.word(112) | 1u);
      if (p.memberIndex() < 32) controller_.containers().setDeadMember(containerNumber, p.memberIndex(), false);
      if (!setup.instantRebuild) simStartRebuild(controller_, *c, p);
      controller_.containers().changed();
    }
  }

  // Every spare role of the slice goes, with its failover entries.
  void dropRoles(uint32_t slice) {
    bool dropped = false;
    auto drop = [&](std::vector<uint32_t>& set, uint32_t marker) {
      auto at = std::find(set.begin(), set.end(), slice);
      if (at == set.end()) return;
      set.erase(at);
      removeFailoverEntry(slice, marker);
      dropped = true;
    };
    drop(sets().global, kGlobalMarker);
    for (auto& set : sets().dedicated) drop(set.second, kDedicatedMarker);
    if (dropped) controller_.containers().changed();
  }

  // A destroyed container takes its dedicated spares with it: they leave
  // the spare sets and lose their failover entries, so the drives are free.
  void dropDedicated(uint32_t uid) {
    const auto set = sets().dedicated.find(uid);
    if (set == sets().dedicated.end()) return;
    for (uint32_t slice : set->second) removeFailoverEntry(slice, kDedicatedMarker);
    sets().dedicated.erase(set);
  }

 private:
  SimFailoverSets& sets() { return controller_.spec().failover; }

  bool knowsGlobalWord() const {
    const SimIdentity& id = controller_.spec().identity;
    return id.supplement && (id.supplementFeatures & kGlobalFeature) != 0;
  }

  SimContainer* containerOfUid(uint32_t uid) {
    for (SimContainer& c : controller_.spec().containers.containers) {
      if (c.present && c.uid == uid) return &c;
    }
    return nullptr;
  }

  SimDrive* driveOfSlice(uint32_t slice) {
    for (SimDrive& d : controller_.spec().drives) {
      if (d.slice == slice) return &d;
    }
    return nullptr;
  }

  // Whether the slice already holds a partition of the container of this uid.
  bool isMemberOf(uint32_t uid, uint32_t slice) {
    const SimContainer* c = containerOfUid(uid);
    if (c == nullptr) return false;
    for (const SimPartition& p : controller_.spec().containers.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == c->number && p.slice() == slice) return true;
    }
    return false;
  }

  // A spare has one kind at a time, as the drive's spare record holds one
  // type: a global spare is dedicated to no container, and a spare
  // dedicated to one or more containers is no global spare.
  bool holdsTheOtherKind(const std::vector<uint32_t>& set, uint32_t slice) {
    if (&set != &sets().global) return sets().isGlobal(slice);
    for (const auto& dedicated : sets().dedicated) {
      if (std::find(dedicated.second.begin(), dedicated.second.end(), slice) != dedicated.second.end()) return true;
    }
    return false;
  }

  bool holdsAnyPartition(uint32_t slice) {
    for (const SimPartition& p : controller_.spec().containers.table) {
      if (p.ownerId() != 0 && p.slice() == slice) return true;
    }
    return false;
  }

  static bool isRedundant(const SimContainer& c) { return c.type != 1 && c.type != 3; }

  // Whether the container's live members still hold the data of its dead
  // ones: a mirror while one member lives, dual parity with up to two
  // members dead, any other redundant container with one.
  bool keepsDataOfDeadMember(const SimContainer& c) {
    constexpr uint32_t kMirrorType = 2, kDualParityType = 18;
    size_t live = 0, dead = 0;
    for (const SimPartition& p : controller_.spec().containers.table) {
      if (p.ownerId() == 0 || p.primaryContainer() != c.number || p.quad(256) == 0 || p.quad(264) == 0) continue;
      ((p.word(112) & 1u) != 0 ? live : dead) += 1;
    }
    if (c.type == kMirrorType) return live != 0;
    return dead <= (c.type == kDualParityType ? 2u : 1u);
  }

  // The container that takes this one as a leg (a RAID 10, 50 or 60);
  // null for a top-level container.
  SimContainer* twoLevelOwner(const SimContainer& leg) {
    for (const SimPartition& p : controller_.spec().containers.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == leg.number && p.word(68) != 0) {
        return controller_.containers().container(p.secondaryContainer());
      }
    }
    return nullptr;
  }

  // A dedicated spare of the container first, else a global one, and where
  // on it the rebuilt member goes; -1 when there is none. A spare is failover
  // space: it may hold partitions of other containers, and the rebuilt member
  // takes free space beside them. A spare that already holds a member of
  // the container, whose drive is gone, down or failed, or without the room
  // is passed over and stays a spare. The caller takes the one chosen out of
  // every set.
  int64_t takeSpare(const SimContainer& c, uint64_t blocks, uint32_t* marker, uint64_t* start) {
    auto take = [&](std::vector<uint32_t>& set, uint32_t kind) -> int64_t {
      for (uint32_t slice : set) {
        if (isMemberOf(c.uid, slice) || !simDriveServes(controller_, slice)) continue;
        const int64_t room = roomOn(slice, blocks);
        if (room < 0) continue;
        *marker = kind;
        *start = static_cast<uint64_t>(room);
        return slice;
      }
      return -1;
    };
    // A leg of a two-level container is rebuilt from the spares dedicated
    // to that container: they are the ones the host named.
    const SimContainer* owner = twoLevelOwner(c);
    for (uint32_t uid : {c.uid, owner != nullptr ? owner->uid : 0u}) {
      auto dedicated = sets().dedicated.find(uid);
      if (uid == 0 || dedicated == sets().dedicated.end()) continue;
      const int64_t slice = take(dedicated->second, kDedicatedMarker);
      if (slice >= 0) return slice;
    }
    return take(sets().global, kGlobalMarker);
  }

  // The first free start for `blocks` sectors on a slice; -1 when none.
  int64_t roomOn(uint32_t slice, uint64_t blocks) {
    const SimContainerSetup& setup = controller_.spec().containers;
    for (const SimSlice& s : setup.slices) {
      if (s.slice == slice) return simFirstFit(s.size, simTakenOn(setup, slice), blocks);
    }
    return -1;
  }

  void removeFailoverEntry(uint32_t slice, uint32_t marker) {
    SimDrive* drive = driveOfSlice(slice);
    if (drive == nullptr) return;
    auto block = drive->metadata.blocks.find(2);
    if (block == drive->metadata.blocks.end()) return;
    for (size_t at = 0; at + 8 <= block->second.size(); at += 8) {
      if (recordU32(block->second.data(), at) != marker) continue;
      std::fill(block->second.begin() + at, block->second.begin() + at + 8, 0);
      return;
    }
  }

  SimController& controller_;
};

}  // namespace

bool SimFailoverSets::isGlobal(uint32_t slice) const {
  return std::find(global.begin(), global.end(), slice) != global.end();
}

bool SimFailoverSets::isSpare(uint32_t slice) const {
  if (isGlobal(slice)) return true;
  for (const auto& set : dedicated) {
    if (std::find(set.second.begin(), set.second.end(), slice) != set.second.end()) return true;
  }
  return false;
}

void simDropDedicatedSpares(SimController& controller, uint32_t uid) { Failover(controller).dropDedicated(uid); }

void simDropSpareRoles(SimController& controller, uint32_t slice) { Failover(controller).dropRoles(slice); }

void installFailoverCommands(SimController& controller) {
  SimContainerEngine& e = controller.engine();
  auto failover = std::make_shared<Failover>(controller);
  e.addHandler(kContainerConfig, kAssign,
               [failover](const SimCtRequest& request, SimCtReply& reply) { failover->assign(request, reply); });
  e.addHandler(kContainerConfig, kClear,
               [failover](const SimCtRequest& request, SimCtReply& reply) { failover->clear(request, reply); });
  e.addHandler(kContainerConfig, kList,
               [failover](const SimCtRequest& request, SimCtReply& reply) { failover->list(request, reply); });
  SimContainerEngine::Handler markDead = e.handler(kContainerConfig, kSetDead);
  SimController* owner = &controller;
  e.addHandler(kContainerConfig, kSetDead, [failover, markDead, owner](const SimCtRequest& request, SimCtReply& reply) {
    if (markDead) markDead(request, reply);
    if (reply.r[0] != kSpareMarkedDead) return;
    // In instant mode no rebuild is ever under way.
    const bool instant = owner->spec().containers.instantRebuild;
    if (instant || simMemberWentDead(*owner, request.p[0], static_cast<uint16_t>(request.p[1]))) {
      failover->failOver(request.p[0], request.p[1]);
    }
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
