// The container commands an open sends: container parameters (73) and the
// large-container options (217), RAID 6 options (219), container count (4),
// miscellaneous status (87), SCSI method (64), EEPROM OEM id (193), alarm
// state (190); and the slice lookup (154) and block reads (90) of the host
// blinker.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {


// Returns exactly `count` words: surplus input is ignored, and a word the scenario does not give
// reads as 0xFFFFFFFF, which tells it apart from a given zero.
std::vector<uint8_t> wordsOrAbsent(const std::vector<int32_t>& words, size_t count) {
  std::vector<uint8_t> bytes(count * 4, 0xFF);
  for (size_t i = 0; i < words.size() && i < count; ++i) setRecordU32(bytes.data(), 4 * i, static_cast<uint32_t>(words[i]));
  return bytes;
}

}  // namespace

// The handlers capture this and read spec_ when a request arrives, so a change made through spec()
// shows in later answers. The controller must stay at its address for as long as the engine can
// call them.
void SimController::installAdapterCommands() {
  SimContainerEngine& e = engine_;
  // A read-write client announces itself (CT_OPEN_READ_WRITE) before it asks
  // for events; the firmware only takes note.
  e.addHandler(kContainerConfig, 155, [](const SimCtRequest&, SimCtReply&) {});
  e.addHandler(kContainerConfig, 73, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = 192;
    reply.data = wordsOrAbsent(spec_.firmware.containerParams, 72);
  });
  e.addHandler(kContainerConfig, 217, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.data = wordsOrAbsent(spec_.firmware.containerOptions500, 54);
  });
  e.addHandler(kContainerConfig, 219, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.data = spec_.firmware.raid6Options;
    // A block of the wrong length is padded with zeros or cut, so the reply has 340 bytes whatever
    // the scenario holds.
    reply.data.resize(340, 0);
  });
  e.addHandler(kContainerConfig, 4, [this](const SimCtRequest&, SimCtReply& reply) {
    const SimFirmware& fw = spec_.firmware;
    reply.r[0] = fw.containerCount;
    reply.r[1] = fw.containerLimit;
    reply.r[2] = fw.containerLimit;
    reply.r[3] = fw.simpleVolumeLimit;
    reply.data = fw.containerCountBlock;
    reply.data.resize(46, 0);
  });
  e.addHandler(kContainerConfig, 87, [this](const SimCtRequest& request, SimCtReply& reply) {
    reply.r[0] = 205;
    std::vector<uint8_t> status = spec_.firmware.miscStatus;
    // A status block given by the scenario is used as it stands, apart from its length; the serial
    // number is filled in only when there is none.
    if (status.empty()) {
      // The controller has one serial number: the one its adapter information gives.
      status.resize(48, 0);
      setRecordU32(status.data(), 24, spec_.identity.serial[0]);
      setRecordU32(status.data(), 28, spec_.identity.serial[1]);
    }
    status.resize(48, 0);
    // The top bit of the reply size is not part of the length: 0x80000030 counts as 48 and gets
    // the long form.
    if ((request.replySize & 0x7FFFFFFFu) >= 48) {
      reply.data = status;
    } else {
      // The short form lacks bytes 12-19 of the long one.
      reply.data.assign(status.begin(), status.begin() + 12);
      // The short form has 12 + 28 = 40 bytes, and the serial number moves from offset 24 to
      // offset 16.
      reply.data.insert(reply.data.end(), status.begin() + 20, status.end());
    }
  });
  e.addHandler(kContainerConfig, 64, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = spec_.firmware.scsiMethod;
  });
  e.addHandler(kContainerConfig, 193, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = spec_.firmware.eepromOemId;
  });
  e.addHandler(kContainerConfig, 190, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = 1;
    reply.data.assign(8, 0);
    setRecordU32(reply.data.data(), 0, spec_.firmware.alarmWord);
  });
  e.addHandler(kContainerConfig, 154, [this](const SimCtRequest& request, SimCtReply& reply) {
    const SimDrive* drive = driveOfHandle(request.p[0]);
    // An unknown handle still gets a full 32-byte reply with the handle repeated in it; only the
    // slice of 0xFFFFFFFF tells that no drive matched.
    reply.r[0] = drive != nullptr ? drive->slice : 0xFFFFFFFFu;
    reply.data.assign(32, 0);
    setRecordU32(reply.data.data(), 8, spec_.firmware.scsiMethod);
    setRecordU32(reply.data.data(), 12, request.p[0]);
    setRecordU32(reply.data.data(), 20, 7);
  });
  e.addHandler(kContainerConfig, 90, [this](const SimCtRequest& request, SimCtReply& reply) {
    for (SimDrive& drive : spec_.drives) {
      if (drive.slice != request.p[0]) continue;
      // Block numbers start at 0, so with a capacity of 100 block 99 answers 208 and block 100
      // answers 0. The read is counted in both cases.
      reply.r[0] = request.p[1] < drive.capacity ? 208 : 0;
      ++drive.reads;
      const auto held = drive.metadata.blocks.find(request.p[1]);
      if (held != drive.metadata.blocks.end()) {
        reply.data = held->second;
        reply.data.resize(512, 0);
      } else {
        // Blocks the scenario does not hold read as a fixed pattern, which differs from the zero
        // padding of a short held block.
        reply.data.assign(512, 0xA5);
      }
      return;
    }
    reply.r[0] = 0;
  });
}

bool SimController::largeDeviceHandles() const {
  return spec_.identity.supplement && (spec_.identity.supplementFeatures & (1u << 21)) != 0;
}

uint32_t SimController::handleOf(const SimDrive& d) const {
  // Large layout: target in bits 0-15, lun in 16-23, bus from 24 up. Bus 1, target 2, lun 0 gives
  // 0x01000002.
  if (largeDeviceHandles()) return (d.target & 0xFFFF) | ((d.lun & 0xFF) << 16) | (d.bus << 24);
  // Small layout: target in bits 0-3, lun in 4-6, bus in 7-12. The same drive gives 0x82.
  return (d.target & 0xF) | ((d.lun & 7) << 4) | ((d.bus & 0x3F) << 7);
}

SimDrive* SimController::driveOfHandle(uint32_t handle) {
  // Handles are computed anew for each lookup, so they follow the current layout. The first match
  // wins, and the pointer holds only while spec_.drives is not changed.
  for (SimDrive& drive : spec_.drives) {
    if (handleOf(drive) == handle) return &drive;
  }
  return nullptr;
}

}  // namespace rezsim
STOR_NAMESPACE_END
