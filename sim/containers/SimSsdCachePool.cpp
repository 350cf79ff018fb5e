// The SSD cache pool of a simulated controller: container sub-command 254,
// whose p0 selects the operation. A first-generation controller (options-3
// bit 6 without bit 17) keeps a pool of drives that the drive lists of
// operations 1 and 2 change (a list without drives clears the pool; a
// list that names a drive twice is refused); a
// generation-3.0 controller (bit 17) reports its features (12), its
// containers (13, ended by 0) and starts the background check (14). Both
// answer the dirty-data query (11, with bit 15) and keep the logical drives'
// preferred-cache (3, 4) and SSD write-cache settings (8, 9, 10). An
// operation the controller lacks is answered 226.

#include <string.h>

#include <algorithm>
#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/containers/SimDrivePreparation.h"
#include "sim/machine/SimFirmwareCodes.h"

// Answers the cache pool command by checking the controller's option bits and then reading or
// changing the pool state in the container setup. The dispatcher starts from the not-supported
// answer, and an operation replaces it only when its option is present. Commands keep no state of
// their own, so later commands see what earlier ones left in the setup. Changes to the pool's
// drives are reported to the container model, while preference and write-cache settings are just
// stored.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kPoolCommand = 254;
constexpr uint32_t kFirstGeneration = 1u << 6, kDirtyQuery = 1u << 15, kGeneration3 = 1u << 17;
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr size_t kDriveListSize = 1032;
constexpr uint32_t kMaxDrives = 256;

enum : uint32_t {
  kPreferredOnFailed = 410,
  kPreferredOffFailed = 412,
  kNoSuchContainer = 414,
  kContainerInCache = 416,
  kPolicyRefused = 418,
  kAddFailed = 420,
  kAlreadyMember = 426,
  kRemoveFailed = 422,
  kHoldsDirtyData = 427,
  kDirty = 428,
  kClean = 429,
  kCheckStarted = 163,
  kNotConfigured = 431
};

// Holds a reference to the controller, which must therefore outlive the handler. The options are
// read anew for each command, so a change in the specification takes effect at once.
class PoolCommands {
 public:
  explicit PoolCommands(SimController& controller) : sim_(controller) {}

  void answer(const SimCtRequest& request, SimCtReply& reply) {
    reply.r[0] = kCommandNotSupported;
    switch (request.p[0]) {
      case 1:
        if (firstGeneration()) reply.r[0] = addDrives(request.payload);
        return;
      case 2:
        if (firstGeneration()) reply.r[0] = removeDrives(request.payload);
        return;
      case 3:
      case 4:
        // Either generation will do here, whereas the drive lists need the first and the check
        // needs generation 3.
        if (options3() & (kFirstGeneration | kGeneration3)) reply.r[0] = setPreferred(request.p[0] == 3, request.p[1]);
        return;
      case 8:
      case 9:
      case 10:
        if (options3() & kDirtyQuery) reply.r[0] = setWriteCache(request.p[0], request.p[1], request.p[2]);
        return;
      case 11:
        if (options3() & kDirtyQuery) reply.r[0] = dirtyData(request.p[1]);
        return;
      case 12:
        if (generation3()) features(reply);
        return;
      case 13:
        // The model's container list, as every controller that has one answers it.
        containerList(reply);
        return;
      case 14:
        if (generation3()) reply.r[0] = startCheck(request.p[1]);
        return;
      default:
        return;
    }
  }

 private:
  uint32_t options3() const {
    const auto& words = sim_.spec().firmware.supplementWords;
    const auto at = words.find(kSupplementOptions3);
    // A controller whose specification lacks the word has none of the options, so the operations
    // that test them stay unsupported.
    return at != words.end() ? at->second : 0;
  }
  // Bit 17 overrides bit 6: options 0x20040 have both and count as generation 3, so drive lists
  // are not supported there.
  bool firstGeneration() const { return (options3() & kFirstGeneration) != 0 && !generation3(); }
  bool generation3() const { return (options3() & kGeneration3) != 0; }
  SimContainerSetup& setup() { return sim_.spec().containers; }
  SimSsdPool& pool() { return setup().ssdPool; }

  // A slice is known if either the drive list or the container setup's slice list has it.
  bool knownSlice(uint32_t slice) {
    for (const SimDrive& d : sim_.spec().drives) {
      if (d.slice == slice) return true;
    }
    for (const SimSlice& s : setup().slices) {
      if (s.slice == slice) return true;
    }
    return false;
  }
  bool isMember(uint32_t slice) {
    return std::find(pool().members.begin(), pool().members.end(), slice) != pool().members.end();
  }
  // Treats a container that exists but is not present like one that does not exist, so callers
  // need a single null check.
  const SimContainer* present(uint32_t number) {
    const SimContainer* c = sim_.containers().container(number);
    return c != nullptr && c->present ? c : nullptr;
  }

  // The drive list's slices; false when it is malformed.
  static bool slicesOf(const std::vector<uint8_t>& payload, std::vector<uint32_t>& slices) {
    // The fixed size covers the longest list, 8 + 4 * 256 = 1032 bytes, so with the count limited
    // to 256 the reads below stay inside the payload.
    if (payload.size() < kDriveListSize || recordU32(payload.data(), 0) != 0) return false;
    const uint32_t count = recordU32(payload.data(), 4);
    if (count > kMaxDrives) return false;
    for (uint32_t i = 0; i < count; ++i) slices.push_back(recordU32(payload.data(), 8 + 4 * i));
    return true;
  }

  uint32_t addDrives(const std::vector<uint8_t>& payload) {
    std::vector<uint32_t> slices;
    if (!slicesOf(payload, slices) || slices.empty()) return kAddFailed;
    // Duplicates are looked for in a sorted copy, because the pool takes the drives in the order
    // of the request.
    std::vector<uint32_t> sorted = slices;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return kAddFailed;
    // Every slice is checked before the first is added, so a refused list leaves the pool as it
    // was. The first slice that fails decides the answer: unknown gives 420, already in the pool
    // 426.
    for (uint32_t slice : slices) {
      if (!knownSlice(slice)) return kAddFailed;
      if (isMember(slice)) return kAlreadyMember;
    }
    pool().members.insert(pool().members.end(), slices.begin(), slices.end());
    sim_.containers().changed();
    return kSuccess;
  }

  // A pool still holding dirty data gives up no drive.
  uint32_t removeDrives(const std::vector<uint8_t>& payload) {
    std::vector<uint32_t> slices;
    if (!slicesOf(payload, slices)) return kRemoveFailed;
    // A malformed list is reported as such even when the pool is dirty; a well-formed one, with or
    // without drives, is then stopped here.
    if (pool().dirty) return kHoldsDirtyData;
    if (slices.empty()) {
      pool().members.clear();
    } else {
      for (uint32_t slice : slices) {
        if (!isMember(slice)) return kRemoveFailed;
      }
      for (uint32_t slice : slices) pool().members.erase(std::find(pool().members.begin(), pool().members.end(), slice));
    }
    sim_.containers().changed();
    return kSuccess;
  }

  uint32_t setPreferred(bool on, uint32_t number) {
    // The failure code tells which direction was asked for: 410 for switching on, 412 for
    // switching off.
    if (present(number) == nullptr) return on ? kPreferredOnFailed : kPreferredOffFailed;
    pool().preferred[number] = on;
    return kSuccess;
  }

  uint32_t setWriteCache(uint32_t operation, uint32_t number, uint32_t policy) {
    // Only operation 9 may address all containers at once. The setting is written to each
    // container present now, so one created later does not inherit it.
    if (number == kAll) {
      if (operation != 9) return kNoSuchContainer;
      for (const SimContainer& c : setup().containers) {
        if (c.present) pool().writeCache[c.number] = {operation, policy};
      }
      return kSuccess;
    }
    const SimContainer* c = present(number);
    if (c == nullptr) return kNoSuchContainer;
    if (c->cachePoolMember) return kContainerInCache;
    if (operation == 10 && policy == kAll) return kPolicyRefused;
    // Operation and policy are stored together and replace the earlier pair, so the last command
    // for a container wins.
    pool().writeCache[number] = {operation, policy};
    return kSuccess;
  }

  uint32_t dirtyData(uint32_t which) {
    // The value that means the whole cache differs: 0xFFFFFFFF on generation 3, where 0 is an
    // ordinary container number, and 0 otherwise. Controllers before generation 3 cannot ask about
    // a single container, so any other value fails there.
    const bool wholeCache = generation3() ? which == kAll : which == 0;
    // The pool's flag and the set of dirty containers are separate; whoever changes one must keep
    // the other in step, since neither query looks at both.
    if (wholeCache) return pool().dirty ? kDirty : kClean;
    if (!generation3() || present(which) == nullptr) return kFailed;
    return pool().dirtyContainers.count(which) != 0 ? kDirty : kClean;
  }

  void features(SimCtReply& reply) {
    reply.r[0] = kSuccess;
    reply.data.assign(pool().features.begin(), pool().features.end());
  }

  void containerList(SimCtReply& reply) {
    reply.r[0] = kSuccess;
    // The ending 0 goes onto a copy, so the configured list does not grow with each query. Two
    // containers give 12 bytes, an empty list 4.
    std::vector<int32_t> list = setup().cachePoolList;
    list.push_back(0);
    reply.data.assign(4 * list.size(), 0);
    for (size_t i = 0; i < list.size(); ++i) setRecordU32(reply.data.data(), 4 * i, static_cast<uint32_t>(list[i]));
  }

  uint32_t startCheck(uint32_t which) {
    if (which != kAll) return kFailed;
    // A preset answer comes before the test for an empty list, so it is given even when no
    // container is configured, and no check is counted.
    if (pool().checkAnswer != 0) return pool().checkAnswer;
    if (setup().cachePoolList.empty()) return kNotConfigured;
    ++pool().checksStarted;
    return kCheckStarted;
  }

  SimController& sim_;
};

}  // namespace

void installSsdCachePool(SimController& controller) {
  // The handler shares ownership of the commands object, which keeps it alive after this function
  // returns.
  auto commands = std::make_shared<PoolCommands>(controller);
  controller.engine().addHandler(kContainerConfig, kPoolCommand,
                                 [commands](const SimCtRequest& request, SimCtReply& reply) {
                                   commands->answer(request, reply);
                                 });
}

}  // namespace rezsim
STOR_NAMESPACE_END
