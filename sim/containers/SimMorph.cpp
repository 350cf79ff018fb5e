#include "sim/containers/SimMorph.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/containers/SimFreeSpace.h"
#include "sim/containers/SimRebuild.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kMorph32 = 109, kMorph64 = 252, kRestartMorph = 149, kVolumeAdd = 44, kAddLevel = 98;

// Morph answers.
constexpr uint32_t kMorphStarted = 253, kBadChunk = 255, kMorphNotValid = 256, kTooSmall = 257, kTypeUnsupported = 258,
                   kConflict = 259, kNoSpace = 331, kBadConfiguration = 332, kMalformed = 0;
constexpr uint32_t kVolumeAdded = 7, kNotAdded = 0;
constexpr uint32_t kLevelAdded = 216, kLevelRefused = 0;

constexpr uint32_t kModeKeep = 1, kModeAdd = 2, kModeNew = 4;
constexpr uint32_t kMaxMorphSlices = 128;

// Firmware types a morph may produce (the controller morph types).
constexpr uint32_t kRaid4 = 9, kRaid10 = 10, kTwoLevel = 12,
                   kRaid3 = 13, kRaid1e = 17;
constexpr uint32_t kMorphJob = 108;
constexpr uint32_t kMorphSteps = 10, kMorphStepMs = 100;

// A member that holds its whole share of the data: live, not being rebuilt.
bool holdsItsWholeShare(const SimPartition& p) { return (p.word(112) & 1u) != 0 && !simIsRebuilding(p); }

struct MorphRequest {
  uint32_t number = 0;
  uint32_t type = 0;
  uint32_t count = 0;
  uint32_t chunkBlocks = 0;
  uint64_t sizeBlocks = 0;
  uint32_t mode = 0;
  std::vector<uint32_t> slices;
};

bool parseMorph(const SimCtRequest& request, bool wide, MorphRequest* out) {
  const size_t size = wide ? 156 : 152;
  if (request.payload.size() < size) return false;
  const uint8_t* r = request.payload.data();
  out->number = recordU32(r, 0);
  out->type = recordU32(r, 4);
  out->count = recordU32(r, 8);
  out->chunkBlocks = recordU32(r, 12);
  out->sizeBlocks = wide ? recordU64(r, 16) : recordU32(r, 16);
  out->mode = recordU32(r, wide ? 24 : 20);
  if (out->count > kMaxMorphSlices) return false;
  const size_t slices = wide ? 28 : 24;
  for (uint32_t i = 0; i < out->count; ++i) out->slices.push_back(r[slices + i]);
  return true;
}

bool isKnownType(uint32_t t) {
  switch (t) {
    case kVolume: case kMirror: case kStripe: case kRaid5: case kRaid4: case kRaid10: case kTwoLevel: case kRaid3:
    case kRaid5ee: case kRaid1e: case kRaid6:
      return true;
    default:
      return false;
  }
}
bool isStriped(uint32_t t) { return t != kVolume && t != kMirror; }

// Fewest members of a level; 0 when the firmware does not morph into it.
uint32_t fewestMembers(uint32_t t) {
  switch (t) {
    case kVolume: return 1;
    case kMirror: case kStripe: return 2;
    case kRaid5: case kRaid4: case kRaid3: case kRaid1e: return 3;
    case kRaid10: case kRaid5ee: case kRaid6: return 4;
    default: return 0;
  }
}

// Blocks each of n members holds for `usable` blocks of the level.
uint64_t morphMemberShare(uint32_t t, uint32_t n, uint64_t usable) {
  auto ceilDiv = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
  switch (t) {
    case kMirror: return usable;
    case kRaid5: case kRaid4: case kRaid3: return ceilDiv(usable, n - 1);
    case kRaid6: case kRaid5ee: return ceilDiv(usable, n - 2);
    case kRaid10: case kRaid1e: return ceilDiv(2 * usable, n);
    default: return ceilDiv(usable, n);
  }
}

bool isMemberPartition(const SimPartition& p, uint32_t number) {
  return p.ownerId() != 0 && p.primaryContainer() == number && p.quad(264) != 0;
}

class Morpher {
 public:
  explicit Morpher(SimController& c) : c_(c), s_(c.spec().containers) {}

  // The container's member partitions by member index.
  std::vector<uint32_t> members(uint32_t number) const {
    std::vector<uint32_t> indexes;
    for (uint32_t i = 1; i < s_.table.size(); ++i) {
      if (isMemberPartition(s_.table[i], number)) indexes.push_back(i);
    }
    std::sort(indexes.begin(), indexes.end(), [this](uint32_t a, uint32_t b) {
      return (s_.table[a].word(60) & 0xFFFFu) < (s_.table[b].word(60) & 0xFFFFu);
    });
    return indexes;
  }
  bool isMultilevel(uint32_t number) const {
    for (const SimPartition& p : s_.table) {
      if (p.ownerId() != 0 && p.word(68) != 0 && p.secondaryContainer() == number) return true;
    }
    return false;
  }
  uint64_t usable(const SimContainer& c) const {
    if (c.blocks != 0) return c.blocks;
    uint64_t sum = 0;
    for (uint32_t i : members(c.number)) sum += s_.table[i].quad(264);
    return sum;
  }
  bool sliceKnown(uint32_t slice) const {
    for (const SimSlice& s : s_.slices) {
      if (s.slice == slice) return true;
    }
    return false;
  }
  // Why a slice named in a morph may not carry one of its members; empty
  // when it may. A JBOD is the host's disk, a spare stands by for other
  // containers (the controller keeps a drive a member or a spare, never
  // both), and a drive that is gone, down or failed takes no data.
  std::string memberFault(uint32_t slice) {
    if (simIsJbod(c_, slice)) return "is a JBOD";
    if (c_.spec().failover.isSpare(slice)) return "is a hot spare";
    if (!simDriveServes(c_, slice)) return "has no drive that answers";
    if (simMorphTakes(c_, slice)) return "is taken by a running migration";
    return std::string();
  }
  bool morphRunning(uint32_t number) {
    for (const SimJob& j : c_.jobs().all()) {
      if (j.type == kMorphJob && j.target == number && (j.status == kRunning || j.status == kSuspended)) return true;
    }
    return false;
  }

  // Starts from a table without the container's partitions and finds each
  // member's place: false when a slice lacks the room.
  bool plan(uint32_t number, const std::vector<uint32_t>& slices, uint64_t share,
            std::vector<std::pair<uint32_t, uint64_t>>* places) const {
    std::vector<std::pair<uint32_t, std::pair<uint64_t, uint64_t>>> used;
    for (const SimPartition& p : s_.table) {
      if (p.ownerId() != 0 && p.quad(264) != 0 && p.primaryContainer() != number) {
        used.push_back({p.slice(), {p.quad(256), p.quad(256) + p.quad(264)}});
      }
    }
    for (uint32_t slice : slices) {
      const SimSlice* s = nullptr;
      for (const SimSlice& candidate : s_.slices) {
        if (candidate.slice == slice) s = &candidate;
      }
      if (s == nullptr) return false;
      SimTakenSectors taken;
      for (const auto& u : used) {
        if (u.first == slice) taken.push_back(u.second);
      }
      const int64_t start = simFirstFit(s->size, taken, share);
      if (start < 0) return false;
      const uint64_t at = static_cast<uint64_t>(start);
      places->push_back({slice, at});
      used.push_back({slice, {at, at + share}});
    }
    return true;
  }

  uint32_t start(const MorphRequest& m) {
    SimContainer* c = c_.containers().container(m.number);
    if (c == nullptr || !c->present || c->offline) return kMorphNotValid;
    if (c->locked || morphRunning(m.number)) return kConflict;
    if (isMultilevel(m.number)) return kMorphNotValid;
    if (!isKnownType(m.type) || m.type == kTwoLevel) return kTypeUnsupported;
    if (m.chunkBlocks != 0 && (!isStriped(m.type) || (m.chunkBlocks & (m.chunkBlocks - 1)) != 0 || m.chunkBlocks < 16)) {
      return kBadChunk;
    }
    const std::vector<uint32_t> present = members(m.number);
    // A container that misses a member (dead, or still being rebuilt) has
    // no whole copy of its data to reshape from: it is rebuilt first.
    for (uint32_t i : present) {
      const SimPartition& p = s_.table[i];
      if (holdsItsWholeShare(p)) continue;
      const bool rebuilding = simIsRebuilding(p);
      c_.refuse("morph of container " + std::to_string(m.number) + ": its member on slice " +
                std::to_string(p.slice()) + (rebuilding ? " is being rebuilt" : " is dead"));
      return kMorphNotValid;
    }
    std::vector<uint32_t> slices;
    for (uint32_t i : present) slices.push_back(s_.table[i].slice());
    if (m.mode == kModeKeep) {
      if (m.count != 0) return kBadConfiguration;
    } else if (m.mode == kModeAdd || m.mode == kModeNew) {
      if (m.count == 0) return kBadConfiguration;
      if (m.mode == kModeNew) slices.clear();
      for (uint32_t slice : m.slices) {
        if (!sliceKnown(slice) || std::find(slices.begin(), slices.end(), slice) != slices.end()) {
          return kBadConfiguration;
        }
        const std::string refused = memberFault(slice);
        if (!refused.empty()) {
          c_.refuse("morph of container " + std::to_string(m.number) + ": slice " + std::to_string(slice) + " " +
                    refused);
          return kBadConfiguration;
        }
        slices.push_back(slice);
      }
    } else {
      return kBadConfiguration;
    }
    const uint32_t n = static_cast<uint32_t>(slices.size());
    if (n < fewestMembers(m.type) || (m.type == kMirror && n != 2) || (m.type == kRaid10 && n % 2 != 0)) {
      return kBadConfiguration;
    }
    const uint64_t now = usable(*c);
    if (m.sizeBlocks != 0 && m.sizeBlocks < now) return kTooSmall;
    const uint64_t size = m.sizeBlocks != 0 ? m.sizeBlocks : now;
    const uint64_t share = morphMemberShare(m.type, n, size);
    std::vector<std::pair<uint32_t, uint64_t>> places;
    if (!plan(m.number, slices, share, &places)) return kNoSpace;

    SimJob job;
    job.type = kMorphJob;
    job.target = m.number;
    job.total = std::max<uint64_t>(size, kMorphSteps);
    job.stepMs = kMorphStepMs;
    job.stepDone = job.total / kMorphSteps;
    job.slices = slices;
    SimController* controller = &c_;
    auto id = std::make_shared<uint32_t>(0);
    job.onDone = [controller, m, slices, size, share, id] {
      if (!Morpher(*controller).finish(m, slices, size, share)) {
        // The job ends with errors: the container kept its shape.
        if (SimJob* done = controller->jobs().find(*id)) done->status = kDoneWithErrors;
      }
    };
    *id = c_.jobs().add(job);
    c_.jobs().reportProgress(c_.aif(), {*id});
    return kMorphStarted;
  }

  // The end of the job: the container takes its new shape, unless the
  // drives changed meanwhile so that it no longer fits; false then.
  bool finish(const MorphRequest& m, const std::vector<uint32_t>& slices, uint64_t size, uint64_t share) {
    SimContainer* c = c_.containers().container(m.number);
    std::vector<std::pair<uint32_t, uint64_t>> places;
    if (c == nullptr || !c->present || !plan(m.number, slices, share, &places)) return false;
    const std::vector<uint32_t> old = members(m.number);
    if (old.empty()) return false;
    // A member that went dead while the job ran leaves no whole copy to
    // lay out in the new shape: the container keeps its shape, degraded,
    // as a migration is refused to start from one.
    for (uint32_t i : old) {
      if (!holdsItsWholeShare(s_.table[i])) return false;
    }
    // A drive that went down or failed while the job ran takes no member:
    // the container keeps its shape.
    for (uint32_t slice : slices) {
      const bool member = std::any_of(old.begin(), old.end(), [&](uint32_t i) { return s_.table[i].slice() == slice; });
      if (!member && !memberFault(slice).empty()) return false;
    }
    const SimPartition stamp = s_.table[old.front()];
    for (uint32_t i : old) s_.table[i] = SimPartition{};
    const uint16_t n = static_cast<uint16_t>(places.size());
    for (uint16_t i = 0; i < n; ++i) {
      SimPartition p = stamp;
      p.at(places[i].first, places[i].second, share);
      p.primary(m.type, static_cast<uint16_t>(m.number), n, i);
      place(p);
    }
    c->type = m.type;
    c->blocks = size;
    if (m.chunkBlocks != 0) c->stripeBlocks = m.chunkBlocks;
    c_.containers().changed();
    // The container's new shape is announced as a controller announces
    // any change of a container's configuration.
    simAnnounceContainer(c_, SIM_EVENT_CONTAINER_CHANGED, m.number);
    return true;
  }

  void place(const SimPartition& p) {
    for (uint32_t i = 1; i < s_.table.size(); ++i) {
      if (s_.table[i].ownerId() == 0) {
        s_.table[i] = p;
        return;
      }
    }
    if (s_.table.empty()) s_.table.resize(1);
    s_.table.push_back(p);
  }

 private:
  SimController& c_;
  SimContainerSetup& s_;
};

}  // namespace

bool simMorphTakes(SimController& controller, uint32_t slice) {
  for (const SimJob& j : controller.jobs().all()) {
    if (j.type != kMorphJob || (j.status != kRunning && j.status != kSuspended)) continue;
    if (std::find(j.slices.begin(), j.slices.end(), slice) != j.slices.end()) return true;
  }
  return false;
}

void installMorphCommands(SimController& controller) {
  SimController* sim = &controller;
  SimContainerEngine& e = controller.engine();
  for (uint32_t code : {kMorph32, kMorph64}) {
    e.addHandler(kContainerConfig, code, [sim, code](const SimCtRequest& request, SimCtReply& reply) {
      MorphRequest m;
      if (!parseMorph(request, code == kMorph64, &m)) {
        reply.r[0] = kMalformed;
        return;
      }
      reply.r[0] = Morpher(*sim).start(m);
    });
  }

  // A morph the firmware holds suspended goes on.
  e.addHandler(kContainerConfig, kRestartMorph, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = sim->containers().container(request.p[0]);
    if (c == nullptr || !c->present) {
      reply.r[0] = kMorphNotValid;
      return;
    }
    for (SimJob& j : sim->jobs().all()) {
      if (j.type == kMorphJob && j.target == request.p[0] && j.status == kSuspended) {
        j.status = kRunning;
        sim->jobs().reportProgress(sim->aif(), {j.id});
        reply.r[0] = kMorphStarted;
        return;
      }
    }
    reply.r[0] = kMorphNotValid;
  });

  // A volume set takes `blocks` sectors of the slice as a new last member.
  e.addHandler(kContainerConfig, kVolumeAdd, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = sim->containers().container(request.p[0]);
    if (c == nullptr || !c->present || c->type != kVolume) {
      reply.r[0] = kNotAdded;
      return;
    }
    if (c->locked) {
      reply.r[0] = kLocked;
      return;
    }
    Morpher morpher(*sim);
    const std::vector<uint32_t> old = morpher.members(c->number);
    const uint64_t blocks = request.p[2];
    std::vector<std::pair<uint32_t, uint64_t>> places;
    SimContainerSetup& s = sim->spec().containers;
    if (old.empty() || blocks == 0 || !morpher.memberFault(request.p[1]).empty() ||
        !morpher.plan(c->number, {request.p[1]}, blocks, &places)) {
      reply.r[0] = kNotAdded;
      return;
    }
    // plan() ignores the container's own partitions: make sure the new
    // extent does not lie on one of them.
    for (uint32_t i : old) {
      const SimPartition& p = s.table[i];
      if (p.slice() == places[0].first && places[0].second < p.quad(256) + p.quad(264) &&
          p.quad(256) < places[0].second + blocks) {
        reply.r[0] = kNotAdded;
        return;
      }
    }
    const uint16_t n = static_cast<uint16_t>(old.size() + 1);
    const uint64_t before = morpher.usable(*c);
    for (uint16_t i = 0; i + 1 < n; ++i) s.table[old[i]].primary(kVolume, static_cast<uint16_t>(c->number), n, i);
    SimPartition p = s.table[old.front()];
    p.at(places[0].first, places[0].second, blocks);
    p.primary(kVolume, static_cast<uint16_t>(c->number), n, static_cast<uint16_t>(n - 1));
    morpher.place(p);
    if (c->blocks != 0) c->blocks = before + blocks;
    sim->containers().changed();
    reply.r[0] = kVolumeAdded;
  });

  // A level above the container: a volume set of one member at a new
  // number, the container its member.
  e.addHandler(kContainerConfig, kAddLevel, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = sim->containers().container(request.p[0]);
    Morpher morpher(*sim);
    if (c == nullptr || !c->present || c->locked || morpher.isMultilevel(c->number)) {
      reply.r[0] = kLevelRefused;
      return;
    }
    SimContainerSetup& s = sim->spec().containers;
    const std::vector<uint32_t> own = morpher.members(c->number);
    if (own.empty()) {
      reply.r[0] = kLevelRefused;
      return;
    }
    for (uint32_t i : own) s.table[i].secondary(kVolume, static_cast<uint16_t>(c->number), 1, 0);
    sim->containers().changed();
    reply.r[0] = kLevelAdded;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
