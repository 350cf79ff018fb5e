// Preparing drives of a simulated controller for arrays. CT 6 writes the
// controller's master record on the slice in p0 (p2 partition entries): the
// drive then carries the cookie and no partitions of its own. CT 251 takes a
// 1032-byte operation buffer (byte 0 = 1, byte 1 the operation, word 1 the
// number of slices or 0xFFFFFFFF for every drive, then the slices) and runs
// the operation on each slice: 0 initialise, 3 give back (the record goes),
// 1 and 2 protection on and off. A slice the controller does not know, one
// it refuses, and one that still carries a configured container's partition
// (for 0 and 3) fail; the reply in the same buffer lists the failed slices.
// Initialising and giving back need options-2 bit 10, protection options-3
// bit 5; without them the controller answers 226.

#include <string.h>

#include <algorithm>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/containers/SimDrivePreparation.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kWriteMbr = 6;
constexpr uint32_t kPhyDevOperation = 251;
constexpr size_t kSupplementOptions2 = 36;
constexpr uint32_t kSetInitialise = 1u << 10;
constexpr uint32_t kSetProtect = 1u << 5;
constexpr size_t kBufferSize = 1032;
constexpr uint32_t kMaxListedSlices = 256;
constexpr uint32_t kAllDrives = 0xFFFFFFFFu;
constexpr uint32_t kMbrWritten = 218;

enum Operation : uint8_t { kInitialise = 0, kProtect = 1, kUnprotect = 2, kRelease = 3 };

uint32_t supplementWord(const SimControllerSpec& spec, size_t offset, uint32_t otherwise) {
  const auto at = spec.firmware.supplementWords.find(offset);
  return at != spec.firmware.supplementWords.end() ? at->second : otherwise;
}

bool offers(const SimControllerSpec& spec, uint8_t operation) {
  if (operation == kProtect || operation == kUnprotect) {
    return (supplementWord(spec, kSupplementOptions3, 0) & kSetProtect) != 0;
  }
  return (supplementWord(spec, kSupplementOptions2, spec.identity.supplementFeatures) & kSetInitialise) != 0;
}

SimSlice* listedSlice(SimContainerSetup& s, uint32_t number) {
  for (SimSlice& slice : s.slices) {
    if (slice.slice == number) return &slice;
  }
  return nullptr;
}

void writeRecord(SimContainerSetup& s, SimSlice& slice, uint32_t entries) {
  slice.mbr = SimMbr::Cookie;
  slice.onDisk.clear();
  s.driveOperations.recordEntries[slice.slice] = entries;
}

// Runs the operation on one slice; false when it fails there.
bool apply(SimContainerSetup& s, uint8_t operation, uint32_t number) {
  SimSlice* slice = listedSlice(s, number);
  if (slice == nullptr || slice->mbr == SimMbr::Unreadable || s.driveOperations.refused.count(number) != 0) return false;
  switch (operation) {
    case kInitialise:
      if (s.carriesContainer(number)) return false;
      slice->mbr = SimMbr::Cookie;
      slice->onDisk.clear();
      return true;
    case kRelease:
      if (s.carriesContainer(number)) return false;
      slice->mbr = SimMbr::NoCookie;
      slice->onDisk.clear();
      return true;
    case kProtect:
      s.driveOperations.protectedSlices.insert(number);
      return true;
    default:
      s.driveOperations.protectedSlices.erase(number);
      return true;
  }
}

void answerOperation(SimController& sim, const SimCtRequest& request, SimCtReply& reply) {
  const std::vector<uint8_t>& b = request.payload;
  if (b.size() < kBufferSize || b[0] != 1 || b[1] > kRelease) {
    reply.r[0] = kFailed;
    return;
  }
  const uint8_t operation = b[1];
  if (!offers(sim.spec(), operation)) {
    reply.r[0] = kCommandNotSupported;
    return;
  }
  SimContainerSetup& s = sim.spec().containers;
  std::vector<uint32_t> slices;
  const uint32_t count = recordU32(b.data(), 4);
  if (count == kAllDrives) {
    for (const SimSlice& slice : s.slices) slices.push_back(slice.slice);
  } else if (count <= kMaxListedSlices) {
    for (uint32_t i = 0; i < count; ++i) slices.push_back(recordU32(b.data(), 8 + 4 * i));
  } else {
    reply.r[0] = kFailed;
    return;
  }
  std::vector<uint32_t> failed;
  for (uint32_t slice : slices) {
    if (!apply(s, operation, slice)) failed.push_back(slice);
  }
  if (failed.size() < slices.size()) sim.containers().changed();
  reply.r[0] = kSuccess;
  reply.data.assign(kBufferSize, 0);
  reply.data[0] = 1;
  reply.data[1] = operation;
  setRecordU32(reply.data.data(), 4, static_cast<uint32_t>(failed.size()));
  for (size_t i = 0; i < failed.size() && i < kMaxListedSlices; ++i) setRecordU32(reply.data.data(), 8 + 4 * i, failed[i]);
}

}  // namespace

void installPhysicalDeviceOperations(SimController& controller) {
  SimController* sim = &controller;
  controller.engine().addHandler(kContainerConfig, kWriteMbr, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainerSetup& s = sim->spec().containers;
    SimSlice* slice = listedSlice(s, request.p[0]);
    if (slice == nullptr || slice->mbr == SimMbr::Unreadable || request.p[1] != 0) {
      reply.r[0] = kFailed;
      return;
    }
    writeRecord(s, *slice, request.p[2]);
    sim->containers().changed();
    reply.r[0] = kMbrWritten;
  });
  controller.engine().addHandler(kContainerConfig, kPhyDevOperation,
                                 [sim](const SimCtRequest& request, SimCtReply& reply) {
                                   answerOperation(*sim, request, reply);
                                 });
}

}  // namespace rezsim
STOR_NAMESPACE_END
