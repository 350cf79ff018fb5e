/*
 * Turns firmware requests for a new container into a SimNewContainer plan and applies that plan to
 * the simulated controller. CT 237 is decoded by fromCreationRequest, and CT 179, 221 and 124 by
 * fromRecord; both kinds of plan then go through simCreateContainer. There the plan is first held
 * against simRefusesNewContainer, after which Creator writes the partition entries and container
 * records. A plan with more than one leg gets an inner container for each leg, and the outer
 * container is then laid over those.
 */
#include "sim/containers/SimContainerCreation.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/containers/SimContainerRequestChecks.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kCreated = 112;    // the answer the firmware gives a created container
// A refusal reads differently by command: CT 237 answers 219, the record commands answer 0.
constexpr uint32_t kRefused237 = 219;
constexpr uint32_t kRefusedRecord = 0;
// A word the old form does not carry (it reads as 0).
constexpr size_t kLostWord = 1u << 20;

// Firmware container types.
enum : uint32_t { T_VOLUME = 1, T_MIRROR = 2, T_STRIPE = 3, T_RAID5 = 4, T_RAID5EE = 15, T_RAID1E = 17, T_RAID6 = 18 };
// Build modes of a CreateContainer record.
enum : uint32_t { BUILD_NORMAL = 0, BUILD_CLEAR = 3, BUILD_NONE = 5 };

// The job that builds a new container of a type, 0 for none.
uint32_t buildJobType(uint32_t type) {
  // For a two-level container the caller passes the leg type, so a stripe of RAID 5 legs gets job
  // 107. A volume or plain stripe has no redundancy to build and gives 0.
  switch (type) {
    case T_MIRROR:
    case T_RAID1E:
      return 103;
    case T_RAID5:
    case T_RAID5EE:
      return 107;
    case T_RAID6:
      return 116;
    default:
      return 0;
  }
}

// Rounds up so that the shares together never fall short of the total: 1000 blocks over 3 members
// give 334 each.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }

// w counts 32-bit words, not bytes. A word that does not fit wholly in the payload reads as 0,
// which is how fromRecord copes with short records: a count beyond the end becomes 0.
uint32_t word(const std::vector<uint8_t>& p, size_t w) { return 4 * w + 4 <= p.size() ? recordU32(p.data(), 4 * w) : 0; }
// Joins two words that lie apart in the record: low 0x10 and high 1 give 0x100000010. With
// kLostWord as the high index the upper half is 0.
uint64_t total(const std::vector<uint8_t>& p, size_t low, size_t high) {
  return word(p, low) | (static_cast<uint64_t>(word(p, high)) << 32);
}

// Blocks each member of a RAID 6 (or one leg of a RAID 60) of `drives`
// members gives when it holds `usable` blocks, by the controller's own
// geometry table (redundancy and data units per member count).
uint64_t raid6Share(SimController& c, uint32_t drives, uint64_t usable) {
  const std::vector<uint8_t>& o = c.spec().firmware.raid6Options;
  // Bit 0 of the word at byte 16 selects the table at byte 212; otherwise, or when the options are
  // too short to hold that word, the one at byte 84 is used.
  const size_t table = o.size() >= 20 && (recordU32(o.data(), 16) & 1u) != 0 ? 212 : 84;
  // The table has one 4-byte entry per member count from 4 up, so 6 drives read the entry 8 bytes
  // in.
  const size_t entry = table + 4 * static_cast<size_t>(drives >= 4 ? drives - 4 : 0);
  if (drives < 4 || entry + 4 > o.size() || recordU16(o.data(), entry + 2) == 0) {
    // Without a usable entry, two members' worth of space is taken as redundancy: 6 drives holding
    // 4000 blocks give 1000 each.
    return drives > 2 ? ceilDiv(usable, drives - 2) : 0;
  }
  const uint64_t redundancy = o[entry + 1];
  const uint64_t data = recordU16(o.data(), entry + 2);
  // Scales the usable size up to the raw size and spreads it over the drives. With redundancy 2
  // and data 4, 4000 usable blocks on 6 drives are 6000 raw blocks, 1000 a drive.
  return ceilDiv(usable * (redundancy + data), data * drives);
}

// Applies one plan in two phases: create makes all its checks before it changes anything, so a
// plan it refuses leaves the model as it was. Slot 0 of the partition table is never used, which
// is why the scans here start at 1, and an owner id of 0 marks a free slot.
class Creator {
 public:
  explicit Creator(SimController& c) : c_(c), s_(c.spec().containers) {}

  bool create(const SimNewContainer& plan) {
    // Members come grouped by leg, so the count must divide evenly: 6 members in 2 legs are 3
    // each, 7 are refused. Testing for zero legs first keeps the remainder from dividing by zero.
    if (plan.members.empty() || plan.legs == 0 || plan.members.size() % plan.legs != 0) return false;
    if (taken(plan.number)) return false;
    for (size_t i = 0; i < plan.members.size(); ++i) {
      if (!isFree(plan.members[i])) return false;
      // The plan's own members are not in the table yet, so isFree cannot see them clash with each
      // other.
      for (size_t j = 0; j < i; ++j) {
        if (overlap(plan.members[i], plan.members[j])) return false;
      }
    }
    const bool twoLevel = plan.legs > 1;
    // Each leg takes an entry of its own besides those of the members: 2 legs of 3 need 6 + 2 = 8.
    // The room must be known beforehand because place cannot report a full table.
    const size_t needed = plan.members.size() + (twoLevel ? plan.legs : 0);
    if (freeSlots() < needed) return false;
    std::vector<uint32_t> inner;
    if (twoLevel) {
      for (uint32_t leg = 0; leg < plan.legs; ++leg) {
        // Numbers chosen for earlier legs are not in the model yet, so they are passed along to
        // keep two legs from getting the same one.
        const uint32_t number = highestFreeNumber(plan.number, inner);
        if (number == UINT32_MAX) return false;
        inner.push_back(number);
      }
    }
    const uint32_t perLeg = static_cast<uint32_t>(plan.members.size() / plan.legs);
    for (size_t i = 0; i < plan.members.size(); ++i) {
      const SimNewMember& m = plan.members[i];
      SimPartition p = stamped(plan);
      p.at(m.slice, m.start, m.blocks);
      if (twoLevel) {
        // With 3 members per leg, member 4 is index 1 of leg 1. The entry names its leg as primary
        // container and the new container as secondary.
        const uint32_t leg = static_cast<uint32_t>(i / perLeg);
        p.primary(plan.innerType, static_cast<uint16_t>(inner[leg]), static_cast<uint16_t>(perLeg),
                  static_cast<uint16_t>(i % perLeg));
        p.secondary(plan.firmwareType, static_cast<uint16_t>(plan.number), static_cast<uint16_t>(plan.legs),
                    static_cast<uint16_t>(leg));
      } else {
        p.primary(plan.firmwareType, static_cast<uint16_t>(plan.number), static_cast<uint16_t>(perLeg),
                  static_cast<uint16_t>(i));
      }
      // The halves of a new mirror (or RAID 10 leg) are in use at once.
      if ((twoLevel ? plan.innerType : plan.firmwareType) == T_MIRROR) p.mirrorInUse();
      place(p);
    }
    for (uint32_t leg = 0; leg < inner.size(); ++leg) {
      SimPartition p = stamped(plan);
      // The entry of a leg carries the leg's number where a member carries its drive slice. Its
      // start of 0 is what tells it apart from drive space.
      p.at(inner[leg], 0, legBlocks(plan, perLeg));
      p.primary(plan.firmwareType, static_cast<uint16_t>(plan.number), static_cast<uint16_t>(plan.legs),
                static_cast<uint16_t>(leg));
      place(p);
      SimContainer legContainer;
      legContainer.number = inner[leg];
      // nextUid looks at the containers already listed, so each record has to be appended before
      // the next uid is asked for.
      legContainer.uid = nextUid();
      legContainer.type = plan.innerType;
      legContainer.stripeBlocks = plan.stripeBlocks;
      s_.containers.push_back(legContainer);
    }
    SimContainer made;
    made.number = plan.number;
    made.uid = nextUid();
    made.type = plan.firmwareType;
    made.blocks = plan.blocks;
    made.stripeBlocks = plan.stripeBlocks;
    made.name = plan.name.substr(0, std::min<size_t>(plan.name.size(), strnlen(plan.name.c_str(), 16)));
    // This looks up the leg entries in the table, so it must come after they are placed.
    if (twoLevel) made.slots = containerSlots(plan.number);
    s_.containers.push_back(made);
    c_.containers().changed();
    // Announced only when entries and record are in the model, so a receiver that looks up the
    // number finds the container.
    simAnnounceContainer(c_, SIM_EVENT_CONTAINER_ADDED, plan.number);
    startBuild(plan, twoLevel ? plan.innerType : plan.firmwareType);
    return true;
  }

 private:
  // Sets what member and leg entries have in common; the caller adds position and container words.
  // The creation information fills bytes 4 to 19.
  SimPartition stamped(const SimNewContainer& plan) const {
    SimPartition p;
    p.owner(c_.spec().identity.serial[0], c_.spec().identity.serial[1]).flags(1);
    std::copy(plan.creationInfo, plan.creationInfo + 16, p.bytes.begin() + 4);
    return p;
  }
  static uint64_t legBlocks(const SimNewContainer& plan, uint32_t perLeg) {
    uint64_t sum = 0;
    for (uint32_t i = 0; i < perLeg && i < plan.members.size(); ++i) sum += plan.members[i].blocks;
    return sum;
  }
  // A number is also in use while an owned entry still names it, so the entries of an offline
  // container keep it blocked. The secondary number counts only when the word at byte 68, the
  // secondary type, is non-zero.
  bool taken(uint32_t number) const {
    for (const SimContainer& c : s_.containers) {
      if (c.number == number && c.present && !c.offline) return true;
    }
    for (size_t i = 1; i < s_.table.size(); ++i) {
      const SimPartition& p = s_.table[i];
      if (p.ownerId() != 0 && (p.primaryContainer() == number || (p.word(68) != 0 && p.secondaryContainer() == number))) {
        return true;
      }
    }
    return false;
  }
  uint32_t highestFreeNumber(uint32_t outer, const std::vector<uint32_t>& chosen) const {
    const uint32_t top = c_.spec().firmware.containerCount > 0 ? c_.spec().firmware.containerCount - 1 : 0;
    // Tries the highest number first: with a count of 64, the first leg gets 63 and the second 62
    // if both are free. Testing n before the decrement lets the loop reach 0 without wrapping, and
    // UINT32_MAX reports that none is left.
    for (uint32_t n = top + 1; n-- > 0;) {
      if (n == outer || std::find(chosen.begin(), chosen.end(), n) != chosen.end()) continue;
      if (!taken(n)) return n;
    }
    return UINT32_MAX;
  }
  const SimSlice* sliceOf(uint32_t number) const {
    for (const SimSlice& s : s_.slices) {
      if (s.slice == number) return &s;
    }
    return nullptr;
  }
  bool isFree(const SimNewMember& m) const {
    const SimSlice* s = sliceOf(m.slice);
    // The usable range begins at kDataStart and is size blocks long, so a member starting there
    // may take the whole size but not one block more.
    if (s == nullptr || m.blocks == 0 || m.start < kDataStart || m.start + m.blocks > kDataStart + s->size) return false;
    for (size_t i = 1; i < s_.table.size(); ++i) {
      const SimPartition& p = s_.table[i];
      // Entries with start 0 lie on a leg. Their slice field is a container number, which could
      // equal a drive's slice by chance, so they must not count as drive space.
      if (p.ownerId() == 0 || p.quad(256) == 0 || p.slice() != m.slice) continue;
      if (overlap(m, SimNewMember{m.slice, p.quad(256), p.quad(264)})) return false;
    }
    return true;
  }
  static bool overlap(const SimNewMember& a, const SimNewMember& b) {
    // Extents exclude their end: 100 blocks from 100 and an extent starting at 200 only touch,
    // since 200 < 200 is false.
    return a.slice == b.slice && a.start < b.start + b.blocks && b.start < a.start + a.blocks;
  }
  size_t freeSlots() const {
    size_t n = 0;
    // Slots between the table's present length and tableSize count as free, because place grows
    // the table into them. With slots 1 to 3 owned in a table of length 4 and a tableSize of 10,
    // slots 4 to 9 make 6.
    for (uint32_t i = 1; i < s_.tableSize; ++i) n += i >= s_.table.size() || s_.table[i].ownerId() == 0 ? 1 : 0;
    return n;
  }
  void place(SimPartition p) {
    // create calls changed only after the last entry is placed, so the entries of one new
    // container are all stamped from the same age.
    p.age(c_.engine().configAge + 1);
    for (uint32_t i = 1; i < s_.tableSize; ++i) {
      // Growing can move the entries, so no reference into the table may be kept across a call.
      if (i >= s_.table.size()) s_.table.resize(i + 1);
      if (s_.table[i].ownerId() != 0) continue;
      s_.table[i] = p;
      return;
    }
  }
  std::vector<uint32_t> containerSlots(uint32_t number) const {
    std::vector<uint32_t> slots;
    for (uint32_t i = 1; i < s_.table.size(); ++i) {
      const SimPartition& p = s_.table[i];
      // Start 0 limits this to leg entries; entries on drives are left out.
      if (p.ownerId() != 0 && p.quad(256) == 0 && p.primaryContainer() == number) slots.push_back(i);
    }
    return slots;
  }
  uint32_t nextUid() const {
    uint32_t uid = 0x1000;
    // Containers that are gone but still listed count too, so their uids are not given out again.
    for (const SimContainer& c : s_.containers) uid = std::max(uid, c.uid + 1);
    return uid;
  }
  void startBuild(const SimNewContainer& plan, uint32_t levelType) {
    uint32_t type = 0;
    // Without plan.build the type stays 0 and no job is made.
    if (plan.build) type = buildJobType(levelType);
    if (type == 0) return;
    SimJob job;
    job.type = type;
    job.target = plan.number;
    job.status = kRunning;
    job.total = plan.blocks != 0 ? plan.blocks : 1000;
    job.stepMs = 1000;
    // A tenth of the total, rounded up so that even a tiny container advances: 5 blocks give a
    // step of 1.
    job.stepDone = ceilDiv(job.total, 10);
    const uint32_t id = c_.jobs().add(job);
    c_.jobs().reportProgress(c_.aif(), {id});
  }

  SimController& c_;
  SimContainerSetup& s_;
};

// ---- The logical-drive creation request (CT 237).

// The firmware type, leg type and member share of each RAID code.
struct RaidLayout {
  // innerType is the type of the legs and is 0 for a single-level layout. The member share is not
  // held here; memberShare works it out.
  uint32_t type, innerType;
  bool twoLevel;
};

bool layoutOf(uint32_t code, RaidLayout* out) {
  // Codes sharing a case have the same layout but may be read differently: code 1 lays out like 0,
  // yet fromCreationRequest takes a size from each of its segments. An unknown code leaves *out
  // untouched.
  switch (code) {
    case 0:
    case 1:
      *out = {T_VOLUME, 0, false};
      return true;
    case 2:
      *out = {T_STRIPE, 0, false};
      return true;
    case 3:
      *out = {T_MIRROR, 0, false};
      return true;
    case 4:
    case 6:
      *out = {T_STRIPE, T_MIRROR, true};
      return true;
    case 5:
      *out = {T_RAID1E, 0, false};
      return true;
    case 7:
      *out = {T_RAID5, 0, false};
      return true;
    case 8:
      *out = {T_STRIPE, T_RAID5, true};
      return true;
    case 9:
      *out = {T_RAID5EE, 0, false};
      return true;
    case 10:
      *out = {T_STRIPE, T_RAID5EE, true};
      return true;
    case 11:
    case 13:
      *out = {T_RAID6, 0, false};
      return true;
    case 12:
    case 14:
      *out = {T_STRIPE, T_RAID6, true};
      return true;
    default:
      return false;
  }
}

// Blocks each member gives to a drive of the code holding total blocks.
uint64_t memberShare(SimController& c, uint32_t code, uint64_t totalBlocks, uint32_t n, uint32_t legs) {
  switch (code) {
    case 2:
      return ceilDiv(totalBlocks, n);
    case 3:
    case 4:
    case 5:
    case 6:
      // Each block is stored twice: 1000 blocks on 4 drives take 2000, so 500 each.
      return ceilDiv(2 * totalBlocks, n);
    case 7:
    case 8:
      // Each leg gives up one member's worth to parity, and n counts the drives of all legs: 6
      // drives in 2 legs leave 4 for data, so 4000 blocks need 1000 each.
      return n > legs ? ceilDiv(totalBlocks, n - legs) : 0;
    case 9:
    case 10:
      return n > 2 ? ceilDiv(totalBlocks, n - 2) : 0;
    case 11:
    case 13:
      return raid6Share(c, n, totalBlocks);
    case 12:
    case 14:
      // The geometry table is read per leg, so drives and blocks are both divided first: 8 drives
      // with 8000 blocks in 2 legs become 4 drives with 4000.
      return legs == 0 ? 0 : raid6Share(c, n / legs, totalBlocks / legs);
    default:
      return ceilDiv(totalBlocks, n);
  }
}

const SimDrive* driveAt(SimController& c, uint32_t address) {
  for (const SimDrive& d : c.spec().drives) {
    // The address holds the bus in its top byte, the lun in the next and the target in the low 16
    // bits: 0x01000005 is bus 1, lun 0, target 5.
    if ((d.bus & 0xFF) == (address >> 24) && (d.lun & 0xFF) == ((address >> 16) & 0xFF) &&
        (d.target & 0xFFFF) == (address & 0xFFFF)) {
      return &d;
    }
  }
  return nullptr;
}

// Reads a 64-byte header followed by one segment per member. On false the plan may be partly
// filled, so the caller must drop it.
bool fromCreationRequest(SimController& c, const std::vector<uint8_t>& r, SimNewContainer* out) {
  if (r.size() < 64 || r[0] != 1) return false;
  const uint32_t code = r[8];
  RaidLayout layout{};
  if (!layoutOf(code, &layout)) return false;
  const uint32_t n = recordU16(r.data(), 30);
  const uint32_t legs = std::max<uint32_t>(1, recordU16(r.data(), 28));
  // A segment is a drive address and a 64-bit start, 12 bytes; code 1 adds a 64-bit size. Three
  // members of code 1 thus need 64 + 60 = 124 bytes.
  const size_t segment = code == 1 ? 20 : 12;
  if (n == 0 || 64 + segment * n > r.size()) return false;
  const uint64_t totalBlocks = recordU64(r.data(), 32);
  out->number = recordU32(r.data(), 12);
  // A hidden drive goes to the number just past what the host addresses.
  if ((recordU32(r.data(), 4) & 4u) != 0) out->number = c.spec().firmware.containerLimit;
  out->firmwareType = layout.type;
  out->innerType = layout.innerType;
  // For codes 4 and 6 the leg count comes from the drives, not from the request's field: 8 drives
  // make 4 mirrored pairs.
  out->legs = layout.twoLevel ? (code == 4 || code == 6 ? n / 2 : legs) : 1;
  out->blocks = totalBlocks;
  out->stripeBlocks = recordU16(r.data(), 26);
  // The field may fill all 16 bytes without a terminator, so its length is bounded first and then
  // cut at the first zero byte.
  out->name.assign(reinterpret_cast<const char*>(r.data() + 40), 16);
  out->name.resize(strnlen(out->name.c_str(), 16));
  out->creationInfo[0] = 1;
  out->creationInfo[2] = 2;
  out->creationInfo[3] = static_cast<uint8_t>(recordU16(r.data(), 24));
  setRecordU32(out->creationInfo, 4, recordU32(r.data(), 20));
  setRecordU32(out->creationInfo, 8, c.spec().identity.serial[0]);
  setRecordU32(out->creationInfo, 12, c.spec().identity.serial[1]);
  const uint64_t share = memberShare(c, code, totalBlocks, n, out->legs);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* s = r.data() + 64 + segment * i;
    const SimDrive* drive = driveAt(c, recordU32(s, 0));
    // One address that matches no drive refuses the whole request.
    if (drive == nullptr) return false;
    SimNewMember m;
    m.slice = drive->slice;
    m.start = recordU64(s, 4);
    m.blocks = segment == 20 ? recordU64(s, 12) : share;
    out->members.push_back(m);
  }
  return true;
}

// ---- CreateContainer records (CT 179/221) and their old form (CT 124).

void pairAt(const std::vector<uint8_t>& r, size_t w, SimNewContainer* out, uint64_t blocks) {
  // The record gives only slice and start here, so the caller works out the size from the total.
  out->members.push_back(SimNewMember{word(r, w), word(r, w + 1), blocks});
}

void infoAt(const std::vector<uint8_t>& r, size_t w, SimNewContainer* out) {
  // A short record ends the copy early and leaves the remaining bytes of the plan as they were.
  for (size_t i = 0; i < 16 && 4 * w + i < r.size(); ++i) out->creationInfo[i] = r[4 * w + i];
}

// Reads one record; old: the 432-byte old form of CT 124.
bool fromRecord(SimController& c, const std::vector<uint8_t>& r, bool old, SimNewContainer* out) {
  // Words 0 and 1 are common to the records; where the later fields lie depends on the kind.
  const uint32_t kind = word(r, 0);
  out->number = word(r, 1);
  uint32_t mode = BUILD_NORMAL;
  switch (kind) {
    case 2: {  // mirror
      infoAt(r, 4, out);
      out->firmwareType = T_MIRROR;
      out->blocks = total(r, 2, 12);
      mode = word(r, 3);
      for (size_t i = 0; i < 2; ++i) pairAt(r, 8 + 2 * i, out, out->blocks);
      break;
    }
    case 3: {  // stripe
      infoAt(r, 4, out);
      out->firmwareType = T_STRIPE;
      out->blocks = total(r, 2, old ? kLostWord : 266);
      out->stripeBlocks = word(r, 3);
      const uint32_t n = word(r, 8);
      mode = word(r, 9);
      if (n == 0) return false;
      for (uint32_t i = 0; i < n; ++i) pairAt(r, 10 + 2 * i, out, out->blocks / n);
      break;
    }
    case 1: {  // volume
      infoAt(r, 3, out);
      out->firmwareType = T_VOLUME;
      out->blocks = total(r, 2, 105);
      const uint32_t n = word(r, 7);
      mode = word(r, 8);
      // Volume elements carry their own size, three words each from word 9, so element 2 starts at
      // word 15.
      for (uint32_t i = 0; i < n; ++i) out->members.push_back(SimNewMember{word(r, 9 + 3 * i), word(r, 10 + 3 * i), word(r, 11 + 3 * i)});
      break;
    }
    case 4:
    case 15: {  // RAID 5 and RAID 5EE
      infoAt(r, 5, out);
      out->firmwareType = kind == 4 ? T_RAID5 : T_RAID5EE;
      out->blocks = total(r, 2, 42);
      out->stripeBlocks = word(r, 3);
      mode = word(r, 4);
      const uint32_t n = word(r, 9);
      // 1200 blocks on 5 members are 300 each for RAID 5 and 400 each for RAID 5EE, which gives up
      // two members' worth.
      const uint32_t parity = kind == 4 ? 1 : 2;
      if (n <= parity) return false;
      for (uint32_t i = 0; i < n; ++i) pairAt(r, 10 + 2 * i, out, out->blocks / (n - parity));
      break;
    }
    case 10: {  // RAID 10: first halves from element 0, second halves further on
      infoAt(r, 4, out);
      out->firmwareType = T_STRIPE;
      out->innerType = T_MIRROR;
      out->blocks = total(r, 2, old ? kLostWord : 266);
      out->stripeBlocks = word(r, 3);
      const uint32_t pairs = word(r, 8);
      mode = word(r, 9);
      // The word tested is the start of element 64. If it is set, the second halves begin there;
      // otherwise they begin at element 24, or at 32 in the old form.
      const size_t second = old ? 32 : (word(r, 10 + 2 * 64 + 1) != 0 ? 64 : 24);
      if (pairs == 0) return false;
      out->legs = pairs;
      // Both halves of a pair are appended together because create forms legs from neighbouring
      // members.
      for (uint32_t p = 0; p < pairs; ++p) {
        pairAt(r, 10 + 2 * p, out, out->blocks / pairs);
        pairAt(r, 10 + 2 * (second + p), out, out->blocks / pairs);
      }
      break;
    }
    case 12: {  // volume of mirrors
      infoAt(r, 2, out);
      out->firmwareType = T_VOLUME;
      out->innerType = T_MIRROR;
      const uint32_t pairs = word(r, 6);
      mode = word(r, 7);
      if (pairs == 0) return false;
      out->legs = pairs;
      for (uint32_t p = 0; p < pairs; ++p) {
        // The old form has three words per half, with the second halves from word 104: pair 1 is
        // read at words 11 and 107.
        if (old) {
          out->members.push_back(SimNewMember{word(r, 8 + 3 * p), word(r, 9 + 3 * p), word(r, 10 + 3 * p)});
          out->members.push_back(SimNewMember{word(r, 104 + 3 * p), word(r, 105 + 3 * p), word(r, 106 + 3 * p)});
          continue;
        }
        // Both slices share one word, the first half's in the low 16 bits: 0x00030001 means slices
        // 1 and 3.
        const uint32_t slices = word(r, 8 + 4 * p);
        const uint32_t blocks = word(r, 9 + 4 * p);
        out->members.push_back(SimNewMember{slices & 0xFFFF, word(r, 10 + 4 * p), blocks});
        out->members.push_back(SimNewMember{slices >> 16, word(r, 11 + 4 * p), blocks});
      }
      // This kind has no total of its own. The sum counts both halves, hence the halving: two
      // pairs with 500 blocks per half add up to 2000 and hold 1000.
      for (const SimNewMember& m : out->members) out->blocks += m.blocks;
      out->blocks /= 2;
      break;
    }
    case 14:
    case 19: {  // RAID 50 and RAID 60
      if (old) return false;
      infoAt(r, 2, out);
      out->firmwareType = T_STRIPE;
      out->innerType = kind == 14 ? T_RAID5 : T_RAID6;
      out->blocks = total(r, 6, 266);
      out->stripeBlocks = word(r, 7);
      // 0x00040002 means 2 legs of 4 members.
      const uint32_t legs = word(r, 8) & 0xFFFF;
      const uint32_t perLeg = word(r, 8) >> 16;
      mode = word(r, 9);
      const uint32_t parity = kind == 14 ? 1 : 2;
      if (legs < 2 || perLeg <= parity) return false;
      out->legs = legs;
      // A RAID 50 of 6000 blocks in 2 legs of 4 has 6 data members, so 1000 each. RAID 60 asks for
      // the share within one leg instead.
      const uint64_t share = kind == 14 ? ceilDiv(out->blocks, static_cast<uint64_t>(legs) * (perLeg - parity))
                                        : raid6Share(c, perLeg, out->blocks / legs);
      for (uint32_t i = 0; i < legs * perLeg; ++i) pairAt(r, 10 + 2 * i, out, share);
      break;
    }
    case 17: {  // RAID 1E
      if (old) return false;
      infoAt(r, 5, out);
      out->firmwareType = T_RAID1E;
      out->blocks = total(r, 3, 43);
      out->stripeBlocks = word(r, 4);
      const uint32_t n = word(r, 9);
      mode = word(r, 10);
      if (n < 3) return false;
      // Data is kept twice, so 900 blocks on 3 members take 600 each.
      for (uint32_t i = 0; i < n; ++i) pairAt(r, 11 + 2 * i, out, ceilDiv(2 * out->blocks, n));
      break;
    }
    case 18: {  // RAID 6
      if (old) return false;
      infoAt(r, 5, out);
      out->firmwareType = T_RAID6;
      out->blocks = total(r, 2, 74);
      out->stripeBlocks = word(r, 3);
      mode = word(r, 4);
      const uint32_t n = word(r, 9);
      if (n < 4) return false;
      for (uint32_t i = 0; i < n; ++i) pairAt(r, 10 + 2 * i, out, raid6Share(c, n, out->blocks));
      break;
    }
    default:
      return false;
  }
  if (mode != BUILD_NORMAL && mode != BUILD_CLEAR && mode != BUILD_NONE) return false;
  // The normal mode only lays the container out: its scrub or zeroing,
  // which the same record may be followed by, is asked for on its own.
  // Clearing has the controller build the container itself.
  out->build = mode == BUILD_CLEAR;
  // A volume record with a count of 0 gets this far without members; the other kinds have refused
  // such a count above.
  return !out->members.empty();
}

}  // namespace

bool simCreateContainer(SimController& controller, const SimNewContainer& plan) {
  if (simRefusesNewContainer(controller, plan)) return false;
  if (!Creator(controller).create(plan)) return false;
  // A simple volume made on a JBOD keeps the host's data and ends the JBOD:
  // the drive is the controller's again.
  if (simTakesOverJbod(controller, plan)) {
    // Runs only after create has succeeded, so a refused plan leaves the JBOD alone, and
    // members.front() exists because create refuses an empty plan.
    for (SimDrive& d : controller.spec().drives) {
      if (d.slice == plan.members.front().slice) d.operations.jbod = false;
    }
  }
  return true;
}

void installContainerCreation(SimController& controller, SimContainerEngine& e) {
  // The handlers keep this pointer, so the controller must live as long as they can be called.
  SimController* c = &controller;
  // The controller's serial number, which new containers carry in their
  // creation information.
  e.addHandler(kContainerConfig, 13, [c](const SimCtRequest&, SimCtReply& reply) {
    reply.data.assign(8, 0);
    setRecordU32(reply.data.data(), 0, c->spec().identity.serial[0]);
    setRecordU32(reply.data.data(), 4, c->spec().identity.serial[1]);
  });
  e.addHandler(kContainerConfig, 237, [c](const SimCtRequest& request, SimCtReply& reply) {
    // An unsupported command is reported through the transport status, which lets a caller tell it
    // from a refusal in r[0].
    if (!c->spec().containers.newestCommands) {
      reply.transport = kNotSupported;
      return;
    }
    SimNewContainer plan;
    // The order matters: a plan left half-read by a failed decode never reaches
    // simCreateContainer.
    const bool made = fromCreationRequest(*c, request.payload, &plan) && simCreateContainer(*c, plan);
    reply.r[0] = made ? kCreated : kRefused237;
  });
  for (uint32_t code : {179u, 221u}) {
    e.addHandler(kContainerConfig, code, [c](const SimCtRequest& request, SimCtReply& reply) {
      if (!c->spec().containers.newestCommands) {
        reply.transport = kNotSupported;
        return;
      }
      SimNewContainer plan;
      const bool made = fromRecord(*c, request.payload, false, &plan) && simCreateContainer(*c, plan);
      reply.r[0] = made ? kCreated : kRefusedRecord;
    });
  }
  e.addHandler(kContainerConfig, 124, [c](const SimCtRequest& request, SimCtReply& reply) {
    // Cutting the payload to the old form's length makes words from 108 on read as 0, whatever a
    // longer request holds there. This command does not depend on newestCommands.
    std::vector<uint8_t> old(request.payload.begin(),
                             request.payload.begin() + std::min<size_t>(request.payload.size(), 432));
    SimNewContainer plan;
    const bool made = fromRecord(*c, old, true, &plan) && simCreateContainer(*c, plan);
    reply.r[0] = made ? kCreated : kRefusedRecord;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
