// Container commands that change what the firmware holds: mirrors built on a
// free drive (26, 27), taken apart (24) and split into two containers (30,
// 31), promotion (71), snapshots taken (104) and removed (105), and scrubs
// and checks (61, 67, 141, 142), which run as jobs and report their progress.
//
// A snapshot relates four containers in the snapshot's record: the original
// (540), the hidden container that holds the target's storage (544), the
// read-write snapshot (548, none here) and the read-only snapshot (552). The
// original's record names the snapshot and the hidden container in its first
// two words.

#include <algorithm>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kChangeRefused = 0;

constexpr uint32_t kSnapshotRw = 5, kSnapshotRo = 6;

// Job types of a scrub or check.
constexpr uint32_t kMirrorScrubJob = 105, kRaid5ScrubJob = 107, kRaid6ScrubJob = 116;
constexpr uint32_t kScrubSteps = 10;
constexpr uint32_t kScrubStepMs = 100;

bool isPartitionOf(const SimPartition& p, uint32_t container) {
  return p.ownerId() != 0 && p.primaryContainer() == container && p.primaryContainer() != 0xFFFFu;
}
uint16_t memberIndex(const SimPartition& p) { return static_cast<uint16_t>(p.word(60) & 0xFFFFu); }

uint32_t scrubJobType(uint32_t containerType) {
  if (containerType == kRaid5 || containerType == kRaid5ee) return kRaid5ScrubJob;
  if (containerType == kRaid6) return kRaid6ScrubJob;
  return kMirrorScrubJob;
}

}  // namespace

void SimController::installContainerChangeCommands() {
  SimContainerEngine& e = engine_;
  auto present = [this](uint32_t number) -> SimContainer* {
    SimContainer* c = containers_.container(number);
    return c != nullptr && c->present ? c : nullptr;
  };
  auto table = [this]() -> std::vector<SimPartition>& { return spec_.containers.table; };
  auto partitionsOf = [table](uint32_t container) {
    std::vector<uint32_t> indexes;
    for (uint32_t i = 1; i < table().size(); ++i) {
      if (isPartitionOf(table()[i], container)) indexes.push_back(i);
    }
    return indexes;
  };
  auto blocksOf = [this, partitionsOf](const SimContainer& c) {
    if (c.blocks != 0) return c.blocks;
    uint64_t blocks = 0;
    for (uint32_t i : partitionsOf(c.number)) blocks += spec_.containers.table[i].quad(264);
    return blocks;
  };
  auto newUid = [this]() {
    uint32_t uid = 0;
    for (const SimContainer& c : spec_.containers.containers) uid = std::max(uid, c.uid);
    return uid + 0x100;
  };
  // The first gap of `count` sectors on the slice from sector 128 on;
  // false when the slice is unknown or has no such gap.
  auto freeStart = [this](uint32_t sliceNumber, uint64_t count, uint64_t* start) {
    const SimSlice* slice = nullptr;
    for (const SimSlice& s : spec_.containers.slices) {
      if (s.slice == sliceNumber) slice = &s;
    }
    if (slice == nullptr) return false;
    std::vector<std::pair<uint64_t, uint64_t>> used;
    for (const SimPartition& p : spec_.containers.table) {
      if (p.ownerId() != 0 && p.slice() == sliceNumber) used.emplace_back(p.quad(256), p.quad(256) + p.quad(264));
    }
    std::sort(used.begin(), used.end());
    uint64_t candidate = 128;
    for (const auto& extent : used) {
      if (extent.first >= candidate + count) break;
      candidate = std::max(candidate, extent.second);
    }
    if (candidate + count > slice->size) return false;
    *start = candidate;
    return true;
  };
  auto placeEntry = [table](const SimPartition& p) {
    for (uint32_t i = 1; i < table().size(); ++i) {
      if (table()[i].ownerId() == 0) {
        table()[i] = p;
        return;
      }
    }
    if (table().empty()) table().resize(1);
    table().push_back(p);
  };

  // CT 26: a mirror copy of a one-partition volume on the slice in p1.
  e.addHandler(kContainerConfig, 26, [=](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    const std::vector<uint32_t> parts = c != nullptr ? partitionsOf(c->number) : std::vector<uint32_t>{};
    if (c == nullptr || c->type != kVolume || parts.size() != 1) {
      reply.r[0] = kChangeRefused;
      return;
    }
    if (c->locked) {
      reply.r[0] = kLocked;
      return;
    }
    SimPartition& first = table()[parts[0]];
    uint64_t start = 0;
    if (!freeStart(request.p[1], first.quad(264), &start)) {
      reply.r[0] = kChangeRefused;
      return;
    }
    first.u32(48, kMirror).u16(56, 2).mirrorInUse();
    SimPartition copy = first;
    copy.at(request.p[1], start, first.quad(264)).u16(60, 1);
    placeEntry(copy);
    c->type = kMirror;
    reply.r[0] = 37;
    containers_.changed();
  });

  // CT 27: mirrors of every member of a multilevel volume, one slice each.
  e.addHandler(kContainerConfig, 27, [=](const SimCtRequest& request, SimCtReply& reply) {
    const auto& record = request.payload;
    if (record.size() < 136) {
      reply.r[0] = kChangeRefused;
      return;
    }
    SimContainer* c = present(recordU16(record.data(), 0));
    const uint32_t count = recordU16(record.data(), 2);
    if (c == nullptr || count == 0 || count > 32 || c->slots.size() != count) {
      reply.r[0] = kChangeRefused;
      return;
    }
    reply.r[0] = c->locked ? kLocked : 37;
    if (!c->locked) containers_.changed();
  });

  // CT 24: a mirror keeps its first half and becomes a volume.
  e.addHandler(kContainerConfig, 24, [=](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    if (c == nullptr || c->type != kMirror) {
      reply.r[0] = kChangeRefused;
      return;
    }
    if (c->locked) {
      reply.r[0] = kLocked;
      return;
    }
    for (uint32_t i : partitionsOf(c->number)) {
      SimPartition& p = table()[i];
      if (memberIndex(p) != 0) {
        p = SimPartition{};
        continue;
      }
      p.u32(48, kVolume).u16(56, 1).u32(100, 0);
    }
    c->type = kVolume;
    reply.r[0] = 89;
    containers_.changed();
  });

  // CT 30 and 31: the second half of a mirror becomes a volume at the
  // number in p1.
  for (uint32_t code : {30u, 31u}) {
    e.addHandler(kContainerConfig, code, [=](const SimCtRequest& request, SimCtReply& reply) {
      SimContainer* c = present(request.p[0]);
      if (c == nullptr || request.p[2] != kSplitSignature) {
        reply.r[0] = kChangeRefused;
        return;
      }
      if (c->locked) {
        reply.r[0] = kLocked;
        return;
      }
      if (present(request.p[1]) != nullptr || request.p[1] > 0xFFFFu) {
        reply.r[0] = kChangeRefused;
        return;
      }
      if (c->type == kMirror) {
        for (uint32_t i : partitionsOf(c->number)) {
          SimPartition& p = table()[i];
          p.u32(48, kVolume).u16(56, 1).u32(100, 0);
          if (memberIndex(p) != 0) p.u16(52, static_cast<uint16_t>(request.p[1])).u16(60, 0);
        }
        c->type = kVolume;
        SimContainer second;
        second.number = request.p[1];
        second.uid = newUid();
        second.type = kVolume;
        spec_.containers.containers.push_back(second);
      }
      reply.r[0] = 134;
      containers_.changed();
    });
  }

  e.addHandler(kContainerConfig, 71, [=](const SimCtRequest& request, SimCtReply& reply) {
    reply.r[0] = present(request.p[0]) != nullptr ? 186 : 188;
    if (reply.r[0] == 186) containers_.changed();
  });

  // CT 104: the 28-byte request names the original, the target's number and
  // the hidden container that now holds the target's storage.
  e.addHandler(kContainerConfig, 104, [=](const SimCtRequest& request, SimCtReply& reply) {
    if (request.payload.size() < 28) {
      reply.r[0] = kChangeRefused;
      return;
    }
    const uint32_t originalNumber = recordU32(request.payload.data(), 0);
    const uint32_t target = recordU32(request.payload.data(), 4);
    const uint32_t hiddenNumber = recordU32(request.payload.data(), 8);
    SimContainer* original = present(originalNumber);
    SimContainer* hidden = present(hiddenNumber);
    if (original == nullptr || hidden == nullptr || present(target) != nullptr || target > 0xFFFFu) {
      reply.r[0] = kChangeRefused;
      return;
    }
    if (original->locked || hidden->locked) {
      reply.r[0] = kLocked;
      return;
    }
    SimContainer snapshot;
    snapshot.number = target;
    snapshot.uid = newUid();
    snapshot.type = kSnapshotRo;
    snapshot.blocks = blocksOf(*original);
    snapshot.slots = partitionsOf(hiddenNumber);
    snapshot.related = {originalNumber, hiddenNumber, 0, target, 0};
    original->related = {target, hiddenNumber, 0, target, 0};
    spec_.containers.containers.push_back(snapshot);
    reply.r[0] = 232;
    containers_.changed();
  });

  // CT 105: the snapshot goes; its hidden container stays for the caller to
  // move back.
  e.addHandler(kContainerConfig, 105, [=](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* snapshot = present(request.p[0]);
    if (snapshot == nullptr || (snapshot->type != kSnapshotRo && snapshot->type != kSnapshotRw)) {
      reply.r[0] = kChangeRefused;
      return;
    }
    if (snapshot->locked) {
      reply.r[0] = kLocked;
      return;
    }
    if (SimContainer* original = present(snapshot->related[0])) original->related = {};
    simReleaseSnapshotPartners(spec_.containers, snapshot->number);
    snapshot->present = false;
    snapshot->number = 0xFFFFu;
    snapshot->related = {};
    reply.r[0] = 234;
    containers_.changed();
  });

  // Scrubs and checks start a job on the container.
  for (uint32_t code : {61u, 67u, 141u, 142u}) {
    e.addHandler(kContainerConfig, code, [=](const SimCtRequest& request, SimCtReply& reply) {
      SimContainer* c = present(request.p[0]);
      if (c == nullptr) {
        reply.r[0] = 168;
        return;
      }
      SimJob job;
      job.type = scrubJobType(c->type);
      job.target = c->number;
      job.total = std::max<uint64_t>(blocksOf(*c), kScrubSteps);
      job.stepMs = kScrubStepMs;
      job.stepDone = job.total / kScrubSteps;
      const uint32_t id = jobs_.add(job);
      jobs_.reportProgress(aif_, {id});
      reply.r[0] = 163;
    });
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
