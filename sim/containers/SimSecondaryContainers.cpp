// Containers built from containers. The request names the new number in p0
// and carries the member count, the chunk in 512-byte units and the member
// numbers. The firmware gives each member a partition entry that lies on the
// member (sector 0, device = the member's number) and marks the member's own
// partitions as belonging to the new container.

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

// Creates volume sets and stripe sets whose members are existing containers. One handler serves
// both commands: it checks the whole request, then takes a table entry for each member, marks the
// members' own partitions with the new container and finally adds the container record. The
// partition table and the container list must agree afterwards, so a refusal leaves neither with a
// trace of the new container. The model is told of the change once, at the end.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kVolumeSet = 171;
constexpr uint32_t kStripeSet = 172;
constexpr uint32_t kVolumeSetCreated = 7;
constexpr uint32_t kStripeSetCreated = 322;
constexpr uint32_t kSecondaryRefused = 0;
constexpr uint32_t kMaxMembers = 128;
constexpr uint32_t kFirmwareVolume = 1;
constexpr uint32_t kFirmwareStripe = 3;

// A size recorded on the container wins; otherwise the sizes of its partitions are summed, so two
// partitions of 500 blocks give 1000.
uint64_t blocksOf(const SimContainerSetup& s, const SimContainer& c) {
  if (c.blocks != 0) return c.blocks;
  uint64_t blocks = 0;
  for (const SimPartition& p : s.table) {
    if (p.ownerId() != 0 && p.primaryContainer() == c.number) blocks += p.quad(264);
  }
  return blocks;
}

uint32_t ownerOf(const SimContainerSetup& s, uint32_t number, uint32_t fallback) {
  for (const SimPartition& p : s.table) {
    if (p.ownerId() != 0 && p.primaryContainer() == number) return p.ownerId();
  }
  return fallback;
}

// A free table index (entries from 1), growing the table up to its size; 0
// when the table is full.
uint32_t freeIndex(SimContainerSetup& s) {
  // Index 0 is never handed out, which lets 0 mean a full table. An entry counts as free until it
  // has an owner, so the caller must fill one before asking for the next.
  for (uint32_t i = 1; i < s.tableSize; ++i) {
    if (i >= s.table.size()) s.table.resize(i + 1);
    if (s.table[i].ownerId() == 0) return i;
  }
  return 0;
}

// One above the highest uid in use: 3 and 7 give 8, and an empty list gives 1. Gaps are not
// filled.
uint32_t nextUid(const SimContainerSetup& s) {
  uint32_t uid = 0;
  for (const SimContainer& c : s.containers) uid = std::max(uid, c.uid);
  return uid + 1;
}

}  // namespace

void installSecondaryContainerCommands(SimController& controller) {
  SimController* sim = &controller;
  for (const uint32_t code : {kVolumeSet, kStripeSet}) {
    controller.engine().addHandler(kContainerConfig, code, [sim, code](const SimCtRequest& request, SimCtReply& reply) {
      SimContainerModel& model = sim->containers();
      SimContainerSetup& s = model.setup();
      // The refusal is set first, so every early return below answers with it.
      reply.r[0] = kSecondaryRefused;
      const uint8_t* record = request.payload.data();
      // A payload too short for the two leading words gives a count of 0, which the minimum check
      // refuses before the record is read.
      const uint32_t count = request.payload.size() >= 8 ? recordU32(record, 0) : 0;
      const uint32_t chunk = request.payload.size() >= 8 ? recordU32(record, 4) : 0;
      const uint32_t number = request.p[0];
      const uint32_t minimum = code == kStripeSet ? 2 : 1;
      // The count is bounded before it is multiplied, so the size sum cannot wrap; the largest
      // request needs 8 + 4 * 128 = 520 bytes.
      if (count < minimum || count > kMaxMembers || request.payload.size() < 8 + 4 * count) return;
      if (code == kStripeSet && chunk == 0) return;
      if (model.container(number) != nullptr) return;
      std::vector<uint32_t> members;
      uint64_t smallest = UINT64_MAX;
      uint64_t total = 0;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t member = recordU32(record, 8 + 4 * i);
        SimContainer* c = model.container(member);
        if (c == nullptr || !c->present || c->locked || member == number || isMemberOfMultilevel(s, member)) return;
        // A container named twice would have to hold two parts of the set in the same blocks.
        if (std::find(members.begin(), members.end(), member) != members.end()) return;
        members.push_back(member);
        smallest = std::min(smallest, blocksOf(s, *c));
        total += blocksOf(s, *c);
      }
      const uint32_t type = code == kStripeSet ? kFirmwareStripe : kFirmwareVolume;
      // The new entries take the owner of the first member's partitions; the controller's own
      // serial word serves when that member has none.
      const uint32_t owner = ownerOf(s, members[0], sim->spec().identity.serial[0]);
      std::vector<uint32_t> indexes;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = freeIndex(s);
        if (index == 0) {
          // When the table fills up midway, the entries taken so far are blanked again. Nothing
          // else has been changed at this point, so the refusal needs no further undoing.
          for (uint32_t used : indexes) s.table[used] = SimPartition{};
          return;
        }
        // A stripe set uses the same amount of each member. Members of 100, 120 and 90 blocks give
        // 90 each and 270 in all, while a volume set of them has 310.
        const uint64_t blocks = code == kStripeSet ? smallest : blocksOf(s, *model.container(members[i]));
        s.table[index]
            .at(members[i], 0, blocks)
            .owner(owner)
            .primary(type, static_cast<uint16_t>(number), static_cast<uint16_t>(count), static_cast<uint16_t>(i))
            .flags(1)
            .age(sim->engine().configAge + 1);
        indexes.push_back(index);
      }
      for (SimPartition& p : s.table) {
        if (p.ownerId() == 0 || (p.quad(256) == 0 && p.word(48) != 8)) continue;
        // The position in the request becomes the member index: with members 5 and 9, the
        // partitions of 9 get index 1. The entries made above are passed over, as their primary
        // container is the new number.
        const auto at = std::find(members.begin(), members.end(), p.primaryContainer());
        if (at == members.end()) continue;
        p.secondary(type, static_cast<uint16_t>(number), static_cast<uint16_t>(count),
                    static_cast<uint16_t>(at - members.begin()));
      }
      SimContainer created;
      created.number = number;
      created.uid = nextUid(s);
      created.type = type;
      created.stripeBlocks = code == kStripeSet ? chunk : 0;
      created.blocks = code == kStripeSet ? smallest * count : total;
      s.containers.push_back(created);
      reply.r[0] = code == kStripeSet ? kStripeSetCreated : kVolumeSetCreated;
      model.changed();
    });
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
