// Destroying containers (CT 17: p0 the container, or its uid when p2 is 2;
// p1 the force flag) and deleting the partitions a missing container left on
// its drives (CT 250: p0 segments of 24 bytes in the payload, each the
// drive's handle, then the start and count of blocks, 64-bit).

#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/containers/SimFailover.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimEventRecord.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kDestroy = 17;
constexpr uint32_t kByUid = 2;
constexpr uint32_t kDestroyed = 59;
constexpr uint32_t kDeletionRefused = 0;

constexpr uint32_t kDeleteSegments = 250;
constexpr size_t kSegmentSize = 24;
constexpr uint32_t kSegmentsDeleted = 218;
constexpr uint32_t kSegmentsRefused = 219;

constexpr uint32_t kMorph = 7;
constexpr size_t kMorphSource = 0;
constexpr size_t kMorphDestination = 1;
constexpr size_t kReadWriteSnapshot = 2;
constexpr size_t kReadOnlySnapshot = 3;

}  // namespace

SimContainer* simContainerByUid(SimContainerSetup& s, uint32_t uid) {
  for (SimContainer& c : s.containers) {
    if (c.present && !c.offline && uid != 0 && c.uid == uid) return &c;
  }
  return nullptr;
}

bool isMemberOfMultilevel(const SimContainerSetup& s, uint32_t number) {
  for (const SimPartition& p : s.table) {
    if (p.ownerId() != 0 && p.primaryContainer() == number && p.word(68) != 0) return true;
  }
  return false;
}

void simReleaseSnapshotPartners(SimContainerSetup& s, uint32_t number) {
  for (SimContainer& c : s.containers) {
    if (!c.present || c.number == number) continue;
    if (c.related[kReadWriteSnapshot] == number || c.related[kReadOnlySnapshot] == number) c.snapshotFlags[0] = 1;
  }
}

void simAnnounceContainer(SimController& controller, uint32_t event, uint32_t number) {
  simNotifyEvent(controller, event, {number});
}

void simDestroyContainer(SimContainerSetup& s, SimContainer& c) {
  for (SimPartition& p : s.table) {
    if (p.ownerId() == 0) continue;
    if (p.primaryContainer() == c.number) {
      p = SimPartition{};
    } else if (p.word(68) != 0 && p.secondaryContainer() == c.number) {
      p.secondary(0, 0, 0, 0);
    }
  }
  simReleaseSnapshotPartners(s, c.number);
  c.present = false;
  c.number = 0xFFFFu;
}

namespace {

// The migration under way that the container takes part in (the migrating
// container names its source and destination in its first two related
// words), or null.
SimContainer* migrationOf(SimContainerSetup& s, SimContainer& c) {
  if (c.type == kMorph) return &c;
  for (SimContainer& m : s.containers) {
    if (m.present && m.type == kMorph && (m.related[kMorphSource] == c.number || m.related[kMorphDestination] == c.number))
      return &m;
  }
  return nullptr;
}

// The legs of a two-level container that the host never addresses (those
// its creation numbered past the host's containers): they belong to the
// container alone.
std::vector<SimContainer*> hiddenLegsOf(SimContainerSetup& s, const SimContainer& c, uint32_t hostLimit) {
  std::vector<SimContainer*> legs;
  for (SimContainer& leg : s.containers) {
    if (!leg.present || leg.number < hostLimit || leg.number == c.number) continue;
    for (const SimPartition& p : s.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == leg.number && p.word(68) != 0 &&
          p.secondaryContainer() == c.number) {
        legs.push_back(&leg);
        break;
      }
    }
  }
  return legs;
}

// The containers one deletion destroys: a two-level container takes its
// hidden legs with it (else they would hold their drives unseen), and none
// of the three containers of a migration outlasts the others, so deleting
// any one of them ends the migration and takes all three.
std::vector<SimContainer*> containersDeletedWith(SimContainerSetup& s, SimContainer& c, uint32_t hostLimit) {
  SimContainer* migrating = migrationOf(s, c);
  if (migrating == nullptr) {
    std::vector<SimContainer*> group = hiddenLegsOf(s, c, hostLimit);
    group.push_back(&c);
    return group;
  }
  std::vector<SimContainer*> group{migrating};
  for (SimContainer& half : s.containers) {
    if (&half == migrating || !half.present) continue;
    if (half.number == migrating->related[kMorphSource] || half.number == migrating->related[kMorphDestination])
      group.push_back(&half);
  }
  return group;
}

}  // namespace

void simDeleteContainer(SimController& controller, SimContainer& c) {
  std::vector<uint32_t> numbers;
  const uint32_t hostLimit = controller.spec().firmware.containerLimit;
  for (SimContainer* deleted : containersDeletedWith(controller.containers().setup(), c, hostLimit)) {
    numbers.push_back(deleted->number);
    simDropDedicatedSpares(controller, deleted->uid);
    simDestroyContainer(controller.containers().setup(), *deleted);
  }
  controller.containers().changed();
  for (uint32_t number : numbers) simAnnounceContainer(controller, SIM_EVENT_CONTAINER_DELETED, number);
}

void installContainerDeletionCommands(SimController& controller) {
  SimController* sim = &controller;
  controller.engine().addHandler(kContainerConfig, kDestroy, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainerSetup& s = sim->containers().setup();
    SimContainer* c = nullptr;
    if (request.p[2] == kByUid) {
      c = simContainerByUid(s, request.p[0]);
    } else {
      c = sim->containers().container(request.p[0]);
      if (c != nullptr && !c->present) c = nullptr;
    }
    if (c == nullptr) {
      reply.r[0] = kDeletionRefused;
      return;
    }
    if (c->locked) {
      reply.r[0] = kLocked;
      return;
    }
    simDeleteContainer(*sim, *c);
    reply.r[0] = kDestroyed;
  });

  controller.engine().addHandler(kContainerConfig, kDeleteSegments, [sim](const SimCtRequest& request, SimCtReply& reply) {
    const uint32_t count = request.p[0];
    if (count == 0 || request.payload.size() < kSegmentSize * count) {
      reply.r[0] = kSegmentsRefused;
      return;
    }
    SimContainerSetup& s = sim->containers().setup();
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* segment = request.payload.data() + kSegmentSize * i;
      const uint32_t handle = recordU32(segment, 0);
      const uint64_t start = recordU64(segment, 8);
      const uint64_t blocks = recordU64(segment, 16);
      for (const SimSlice& slice : s.slices) {
        if (sim->containers().deviceHandleOfSlice(slice.slice) != handle) continue;
        for (SimPartition& p : s.table) {
          if (p.ownerId() != 0 && p.slice() == slice.slice && p.quad(256) == start && p.quad(264) == blocks) {
            p = SimPartition{};
          }
        }
      }
    }
    reply.r[0] = kSegmentsDeleted;
    sim->containers().changed();
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
