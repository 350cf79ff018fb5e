/*
 * Writes a simulated drive's identity into the byte records its controller returns: the device
 * probe replies and the physical-device record. simAnswerDeviceProbe walks the drives in address
 * order for one sub-command and looks the drive up by handle for the others, while
 * simFillPhyDevIdentity fills its fields in a record the caller owns. Both record kinds take their
 * texts from putInquiry and their world wide name from simDriveWwn, so they agree about a drive.
 * Offsets are fixed and no buffer size is passed, so the caller must provide enough room.
 */
#include "sim/drives/SimDriveIdentity.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kProbeNoDevice = 19;     // not a status the library names: a bad status (72)
constexpr uint32_t kDriveCachePolicies = 1u << 2;

// Pads with spaces, cuts at the width and writes no terminating zero: "ATA" in 8 bytes is followed
// by five spaces.
void putText(unsigned char* at, size_t width, const std::string& text) {
  memset(at, ' ', width);
  memcpy(at, text.data(), std::min(width, text.size()));
}

// INQUIRY vendor, product and revision (28 bytes) and bytes 36-55 (20).
void putInquiry(const SimDrive& d, unsigned char* identity, unsigned char* vendorArea) {
  putText(identity, 8, d.model.vendor);
  putText(identity + 8, 16, d.model.product);
  putText(identity + 24, 4, d.model.revision);
  putText(vendorArea, 20, d.identity.vendorArea.empty() ? d.model.serial : d.identity.vendorArea);
}

const SimSlice* sliceOf(SimController& controller, const SimDrive& d) {
  for (const SimSlice& s : controller.containers().setup().slices) {
    if (s.slice == d.slice) return &s;
  }
  return nullptr;
}

struct Address {
  uint32_t bus, target, lun;
  bool operator<(const Address& o) const {
    if (bus != o.bus) return bus < o.bus;
    if (target != o.target) return target < o.target;
    return lun < o.lun;
  }
};

// Has to mirror the packing of the handles given out, or the walk in driveAfter would skip or
// repeat devices. In the small form 0x93 is bus 1, target 3, lun 1.
Address addressOfHandle(const SimController& controller, uint32_t h) {
  if (controller.largeDeviceHandles()) return {h >> 24, h & 0xFFFF, (h >> 16) & 0xFF};
  return {(h >> 7) & 0x3F, h & 0xF, (h >> 4) & 7};
}

// The firmware lists its devices by bus, target and lun: the first one
// (mode 1), or the first after the given handle's address (mode 2).
SimDrive* driveAfter(SimController& controller, uint32_t handle, uint32_t mode) {
  // Only the address in the handle is compared, so the walk goes on even if that drive has since
  // gone. One pass keeps the lowest address that qualifies, so the drive list needs no order; null
  // means the walk is over.
  const Address after = addressOfHandle(controller, handle);
  SimDrive* best = nullptr;
  for (SimDrive& d : controller.spec().drives) {
    const Address a{d.bus, d.target, d.lun};
    if (mode != 1 && !(after < a)) continue;
    if (best == nullptr || a < Address{best->bus, best->target, best->lun}) best = &d;
  }
  return best;
}

}  // namespace

// Without a configured name the address supplies one: bus 1, target 2, lun 0 gives
// 0x5000C50001000200. Names stay distinct while lun is below 256 and target below 65536.
uint64_t simDriveWwn(const SimDrive& d) {
  if (d.identity.wwn != 0) return d.identity.wwn;
  return 0x5000C50000000000ULL | (uint64_t{d.bus} << 24) | (uint64_t{d.target} << 8) | d.lun;
}

// Target and lun are cut to 8 bits here, so targets 256 apart share a derived fingerprint.
uint32_t simDriveFingerprint(const SimDrive& d) {
  if (d.identity.fingerprint != 0) return d.identity.fingerprint;
  return 0x5D000000u | (d.bus << 16) | ((d.target & 0xFF) << 8) | (d.lun & 0xFF);
}

// Built at 204 bytes and then cut, so the 108-byte reply is the same record ending just before the
// probe version.
std::vector<uint8_t> simProbeReply(const SimDrive& d, size_t size) {
  const SimDriveIdentity& id = d.identity;
  std::vector<uint8_t> r(204, 0);
  putInquiry(d, r.data(), r.data() + 60);
  r[32] = id.slot;
  r[36] = id.peripheral;
  r[44] = id.removable ? 0x80 : 0;
  r[80] = static_cast<uint8_t>((id.smart ? 0x01 : 0) | (id.mediumReady ? 0x02 : 0));
  setRecordU32(r.data(), 92, d.bus);
  setRecordU32(r.data(), 96, d.target);
  setRecordU32(r.data(), 100, d.lun);
  r[104] = id.transferFlags;
  r[105] = id.wideBus;
  r[106] = id.narrowRate;
  r[107] = id.syncOffset;
  setRecordU32(r.data(), 108, id.probeVersion);
  setRecordU32(r.data(), 112, id.speed);
  setRecordU32(r.data(), 116, id.busType);
  setRecordU32(r.data(), 120, id.firmwareDeviceType);
  const uint64_t wwn = simDriveWwn(d);
  for (size_t i = 0; i < 8; ++i) r[124 + i] = static_cast<uint8_t>(wwn >> (56 - 8 * i));
  setRecordU32(r.data(), 148, id.attributes);
  setRecordU32(r.data(), 152, id.extendedAttributes);
  r.resize(size);
  return r;
}

void simFillPhyDevIdentity(SimController& controller, const SimDrive& d, unsigned char* r) {
  const SimDriveIdentity& id = d.identity;
  const SimSlice* slice = sliceOf(controller, d);
  // A drive that failed or was taken down is reported unusable.
  const bool usable = d.capacity != 0 && !d.operations.failed && !d.operations.down && slice != nullptr &&
                      slice->mbr != SimMbr::Unreadable;
  setRecordU32(r, 32, id.speed);
  r[36] = static_cast<uint8_t>(id.busType >= 1 && id.busType <= 13 ? id.busType : 0);
  r[37] = static_cast<uint8_t>(id.firmwareDeviceType);
  // The write cache: 1 not changeable; where the controller sets each
  // drive's policy (CT 203), 2 while on and 3 while off.
  if ((controller.spec().identity.supplementFeatures & kDriveCachePolicies) == 0) {
    r[38] = 1;
  } else {
    r[38] = d.metadata.writeCachePolicy != 0 ? 2 : 3;
  }
  r[39] = id.slot;
  setRecordU64(r, 40, d.capacity);
  setRecordU32(r, 64, id.blockSize);
  // A usable drive has a slice, so usable must be tested before slice is read, which may be null.
  // A ready drive gives 0x50 with a Cookie record and 0x11 once it has failed.
  r[68] = static_cast<uint8_t>((usable ? 0 : 0x01) | (id.mediumReady ? 0x10 : 0) |
                               (usable && slice->mbr == SimMbr::Cookie ? 0x40 : 0));
  r[80] = simReportedPeripheral(controller, d);
  r[81] = id.removable ? 0x80 : 0;
  r[82] = static_cast<uint8_t>(id.probeVersion);
  putInquiry(d, r + 88, r + 116);
  // Only one of the two identifiers is written; the bytes of the other stay as the caller left
  // them.
  if (id.firmwareDeviceType == kSasDevice) {
    const uint64_t wwn = simDriveWwn(d);
    for (size_t i = 0; i < 8; ++i) r[288 + i] = static_cast<uint8_t>(wwn >> (56 - 8 * i));
  } else {
    setRecordU64(r, 72, simDriveFingerprint(d));
  }
  setRecordU32(r, 324, id.attributes);
  setRecordU32(r, 332, id.extendedAttributes);
  // Applied last, so a configured word replaces a field set above. Offset 436 is the last one
  // accepted, as its four bytes end at 440.
  for (const auto& word : id.recordWords) {
    if (word.first + 4 <= 440) setRecordU32(r, word.first, word.second);
  }
}

// Returns false only for a sub-command not handled here; a handled one that fails returns true
// with the reason in status.
bool simAnswerDeviceProbe(SimController& controller, uint32_t sub, uint32_t handle, unsigned char* payload,
                          uint32_t& status) {
  status = kOk;
  if (sub == 1) {
    const SimDrive* next = driveAfter(controller, recordU32(payload, 0), recordU32(payload, 8));
    if (next == nullptr) {
      status = kProbeNoDevice;
      return true;
    }
    // Request and reply share these bytes, so the handle and mode must be read before the
    // clearing.
    memset(payload, 0, 12);
    setRecordU32(payload, 0, controller.handleOf(*next));
    return true;
  }
  if (sub != 5 && sub != 6 && sub != 11 && sub != 88) return false;
  const SimDrive* d = controller.driveOfHandle(handle);
  if (d == nullptr) {
    status = 5;  // ST_IO
    return true;
  }
  switch (sub) {
    case 11:
    case 5: {
      if (sub == 11 && !d->identity.enhancedProbe) {
        status = kUnknownStatus;
        return true;
      }
      // The payload must have room for 204 bytes with sub-command 11 and for 108 with 5.
      const std::vector<uint8_t> reply = simProbeReply(*d, sub == 11 ? 204 : 108);
      memcpy(payload, reply.data(), reply.size());
      payload[36] = simReportedPeripheral(controller, *d);
      return true;
    }
    case 6:
      // A failed drive does not report its capacity.
      if (d->operations.failed) {
        status = kIo;
        return true;
      }
      memset(payload, 0, 24);
      setRecordU32(payload, 0, d->capacity);
      setRecordU32(payload, 4, d->identity.blockSize);
      return true;
    // Only 88 arrives here, because the test above lets through just 5, 6, 11 and 88.
    default:
      setRecordU32(payload, 0, simDriveFingerprint(*d));
      return true;
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
