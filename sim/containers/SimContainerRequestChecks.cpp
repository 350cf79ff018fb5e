#include "sim/containers/SimContainerRequestChecks.h"

#include <algorithm>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimMorph.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kLogicalDriveCreation = 237, kMorphRequest32 = 109, kMorphRequest64 = 252;
constexpr uint32_t kCreationRequestRefused = kFailed;  // 219
constexpr uint32_t kMorphRequestRefused = 0;
constexpr uint32_t kMorphRequest32Length = 152, kMorphRequest64Length = 156;

// The creation request: its header, the part of the payload that follows the
// segments, and the segment forms.
constexpr size_t kCreationHeader = 64, kCreationTail = 64;
constexpr size_t kShortSegment = 12, kLongSegment = 20;
constexpr uint32_t kSpannedVolumeCode = 1, kRaid10Code = 4, kHighestCode = 14;
constexpr uint32_t kHiddenDrive = 4;  // creation flags

// A FIB's Size in the payload form counts this much beyond the payload.
constexpr uint32_t kPayloadFormExtra = 48;
constexpr uint32_t kContainerCommandHeader = 32;

// The container parameter blocks: nine words per level (volume, stripe,
// mirror, RAID 5, ...); word 0 -1 marks an absent block.
constexpr size_t kParamWords = 9;
constexpr size_t kMemberLimitWord = 1, kStripeMinimumWord = 2, kStripeMaximumWord = 3;
enum ParamBlock : size_t { kVolumeBlock = 0, kStripeBlock = 1, kMirrorBlock = 2, kRaid5Block = 3 };

// The extended limits (container count block): its version and the highest
// number of a logical drive the host sees.
constexpr size_t kLimitsVersion = 0, kTopLevelLimit = 30, kLimitsBlockSize = 32;

uint32_t roundUp8(uint32_t n) { return (n + 7u) & ~7u; }

// Fewest segments of each RAID code (the controller's creation table).
uint32_t fewestSegments(uint32_t code) {
  static const uint32_t kFewest[kHighestCode + 1] = {1, 1, 2, 2, 4, 3, 5, 3, 6, 4, 8, 4, 8, 4, 8};
  return kFewest[code];
}

// Fewest members of one leg of a two-level code; 0 for a single-level one.
uint32_t fewestPerLeg(uint32_t code) {
  switch (code) {
    case 8: return 3;                    // RAID 50
    case 10: case 12: case 14: return 4; // RAID 5EE, RAID 6 legs
    default: return 0;
  }
}

class ContainerParameters {
 public:
  explicit ContainerParameters(const SimFirmware& fw) : words_(fw.containerParams) {}
  bool present(size_t block) const {
    return words_.size() >= (block + 1) * kParamWords && words_[block * kParamWords] != -1;
  }
  int32_t word(size_t block, size_t index) const { return words_[block * kParamWords + index]; }

  // The member limit of the level that a RAID code builds; 0: no limit known.
  uint32_t memberLimit(uint32_t code) const {
    const size_t block = code <= kSpannedVolumeCode ? kVolumeBlock
                         : code == 2                ? kStripeBlock
                         : code == 3                ? kMirrorBlock
                         : code == 7                ? kRaid5Block
                                                    : SIZE_MAX;
    if (block != SIZE_MAX) return present(block) ? static_cast<uint32_t>(word(block, kMemberLimitWord)) : 0;
    uint32_t largest = 0;
    for (size_t b : {kVolumeBlock, kStripeBlock, kRaid5Block}) {
      if (present(b)) largest = std::max(largest, static_cast<uint32_t>(word(b, kMemberLimitWord)));
    }
    return largest;
  }

  // A chunk (in 512-byte blocks) the controller stripes with: its minimum
  // doubled any number of times, up to its maximum. False without limits.
  bool takesChunk(uint32_t blocks) const {
    int32_t minimum = 0, maximum = 0;
    if (present(kStripeBlock)) {
      minimum = word(kStripeBlock, kStripeMinimumWord);
      maximum = word(kStripeBlock, kStripeMaximumWord);
    } else {
      for (size_t b : {kVolumeBlock, kRaid5Block}) {
        if (!present(b)) continue;
        minimum = std::max(minimum, word(b, kStripeMinimumWord));
        maximum = std::max(maximum, word(b, kStripeMaximumWord));
      }
    }
    if (minimum <= 0) return true;  // the controller reports no stripe limits
    for (uint64_t size = static_cast<uint64_t>(minimum); size <= static_cast<uint64_t>(maximum); size *= 2) {
      if (size == blocks) return true;
    }
    return false;
  }

 private:
  const std::vector<int32_t>& words_;
};

// The highest number a logical drive the host sees may take: the extended
// limits' figure when the controller reports them, else below the
// container-limit word.
bool aboveTopLevel(const SimFirmware& fw, uint32_t number) {
  const std::vector<uint8_t>& limits = fw.containerCountBlock;
  if (limits.size() >= kLimitsBlockSize && recordU16(limits.data(), kLimitsVersion) != 0 &&
      recordU16(limits.data(), kTopLevelLimit) != 0) {
    return number > recordU16(limits.data(), kTopLevelLimit);
  }
  return number >= fw.containerLimit;
}

std::string segmentCountFault(uint32_t code, uint32_t n, uint32_t legs) {
  const std::string what = "RAID code " + std::to_string(code) + " with " + std::to_string(n) + " segments";
  if (n < fewestSegments(code)) return what;
  if (code == kRaid10Code && n % 2 != 0) return what;
  const uint32_t perLeg = fewestPerLeg(code);
  if (perLeg == 0) return std::string();
  if (legs < 2 || n % legs != 0 || n / legs < perLeg) return what + " in " + std::to_string(legs) + " legs";
  return std::string();
}

// Wraps a registered handler: a request with a fault is answered with the
// refusal and logged; the handler never sees it.
void guard(SimController& controller, uint32_t code, uint32_t refusal,
           std::string (*fault)(SimController&, const SimCtRequest&)) {
  SimContainerEngine& engine = controller.engine();
  SimContainerEngine::Handler handler = engine.handler(kContainerConfig, code);
  if (!handler) return;
  SimController* c = &controller;
  engine.addHandler(kContainerConfig, code, [c, code, refusal, fault, handler](const SimCtRequest& request,
                                                                              SimCtReply& reply) {
    const std::string why = fault(*c, request);
    if (why.empty()) {
      handler(request, reply);
      return;
    }
    c->refuse("CT " + std::to_string(code) + ": " + why);
    reply.r[0] = refusal;
  });
}

std::string morphLengthFault(SimController&, const SimCtRequest& request, uint32_t length) {
  const uint32_t carried = simCarriedPayload(request);
  const bool payloadForm = request.sizeWord != request.fibSize - kContainerCommandHeader;
  if (carried < length || (payloadForm && carried != roundUp8(length))) {
    return "request of " + std::to_string(carried) + " bytes, not " + std::to_string(length);
  }
  return std::string();
}

}  // namespace

uint32_t simCarriedPayload(const SimCtRequest& request) {
  const uint32_t wholeArea = request.fibSize > kCreationHeader ? request.fibSize - kCreationHeader : 0;
  if (request.sizeWord == request.fibSize - kContainerCommandHeader || request.sizeWord < kPayloadFormExtra) {
    return wholeArea;
  }
  return std::min(wholeArea, request.sizeWord - kPayloadFormExtra);
}

std::string simCreationRequestFault(SimController& controller, const SimCtRequest& request) {
  // A controller without the command answers that it does not support it.
  if (!controller.spec().containers.newestCommands) return std::string();
  const std::vector<uint8_t>& r = request.payload;
  const uint32_t carried = simCarriedPayload(request);
  if (carried < kCreationHeader || r.size() < kCreationHeader) return "no creation header";
  if (r[0] != 1) return "header version " + std::to_string(r[0]);
  const uint32_t code = r[8];
  if (code > kHighestCode) return "RAID code " + std::to_string(code);
  const uint32_t n = recordU16(r.data(), 30);
  const uint32_t legs = std::max<uint32_t>(1, recordU16(r.data(), 28));
  const size_t segment = code == kSpannedVolumeCode ? kLongSegment : kShortSegment;
  const uint32_t needed = static_cast<uint32_t>(kCreationHeader + segment * n);
  if (carried < needed) {
    return "payload of " + std::to_string(carried) + " bytes for " + std::to_string(n) + " segments";
  }
  const bool payloadForm = request.sizeWord != request.fibSize - kContainerCommandHeader;
  if (payloadForm && carried != roundUp8(needed + kCreationTail)) {
    return "payload of " + std::to_string(carried) + " bytes, not " + std::to_string(needed + kCreationTail);
  }
  const std::string counted = segmentCountFault(code, n, legs);
  if (!counted.empty()) return counted;
  const ContainerParameters parameters(controller.spec().firmware);
  const uint32_t limit = parameters.memberLimit(code);
  if (limit != 0 && n > limit) {
    return std::to_string(n) + " segments, the level takes " + std::to_string(limit);
  }
  const uint32_t chunk = recordU16(r.data(), 26);
  if (chunk != 0 && !parameters.takesChunk(chunk)) return "chunk of " + std::to_string(chunk) + " blocks";
  // A drive the host is to see must get a number the host addresses; a
  // hidden one goes past them.
  const uint32_t number = recordU32(r.data(), 12);
  if ((recordU32(r.data(), 4) & kHiddenDrive) == 0 && aboveTopLevel(controller.spec().firmware, number)) {
    return "container " + std::to_string(number) + " above the top-level logical-drive limit";
  }
  return std::string();
}

std::string simNewContainerFault(SimController& controller, const SimNewContainer& plan) {
  const SimFirmware& fw = controller.spec().firmware;
  // A hidden drive goes to the number just past what the host addresses.
  const bool hidden = plan.number == fw.containerLimit;
  if (!hidden && plan.number >= fw.containerCount) {
    return "container " + std::to_string(plan.number) + " beyond the controller's " + std::to_string(fw.containerCount);
  }
  for (const SimNewMember& member : plan.members) {
    if (controller.spec().failover.isSpare(member.slice)) {
      return "slice " + std::to_string(member.slice) + " is a hot spare";
    }
    if (simIsJbod(controller, member.slice) && !simTakesOverJbod(controller, plan)) {
      return "slice " + std::to_string(member.slice) + " is a JBOD";
    }
    if (!simDriveServes(controller, member.slice)) {
      return "slice " + std::to_string(member.slice) + " has no drive that answers";
    }
    if (simMorphTakes(controller, member.slice)) {
      return "slice " + std::to_string(member.slice) + " is taken by a running migration";
    }
  }
  return std::string();
}

bool simTakesOverJbod(SimController& controller, const SimNewContainer& plan) {
  constexpr uint32_t kVolumeType = 1;
  // The host's data may lie anywhere on its disk: the volume keeps it only
  // when it starts where the data area starts and ends within the last
  // MiB of it (the slack the alignment of a volume's size leaves).
  constexpr uint64_t kAlignmentSlack = 2048;
  if (plan.firmwareType != kVolumeType || plan.legs != 1 || plan.members.size() != 1) return false;
  const SimNewMember& m = plan.members.front();
  for (const SimSlice& s : controller.spec().containers.slices) {
    if (s.slice != m.slice) continue;
    return m.start == kDataStart && m.blocks <= s.size && s.size - m.blocks < kAlignmentSlack;
  }
  return false;
}

bool simRefusesNewContainer(SimController& controller, const SimNewContainer& plan) {
  const std::string why = simNewContainerFault(controller, plan);
  if (why.empty()) return false;
  controller.refuse("new container: " + why);
  return true;
}

void installContainerRequestChecks(SimController& controller) {
  guard(controller, kLogicalDriveCreation, kCreationRequestRefused, simCreationRequestFault);
  guard(controller, kMorphRequest32, kMorphRequestRefused,
        [](SimController& c, const SimCtRequest& r) { return morphLengthFault(c, r, kMorphRequest32Length); });
  guard(controller, kMorphRequest64, kMorphRequestRefused,
        [](SimController& c, const SimCtRequest& r) { return morphLengthFault(c, r, kMorphRequest64Length); });
}

}  // namespace rezsim
STOR_NAMESPACE_END
