// The firmware's ATA pass-through (large-transfer sub-command 908): the
// request carries the device address and an ATA PASS-THROUGH CDB whose bytes
// 1 and 2 keep this firmware's own bit order (protocol at bits 3-6, the
// 16-byte marker at bit 7, bit 5 always set, data-in at bit 4). A request
// that breaks the layout is refused; a drive that is not there, or does not
// take the command, answers with the ATA error status.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr size_t kHeader = 52, kReplyHeader = 68, kCdb = 36;
constexpr uint32_t kDataIn = 0x40, kDataOut = 0x80;

// Why the request breaks the layout (empty when it does not).
std::string layoutFault(const std::vector<uint8_t>& r) {
  if (r.size() < kHeader) return "ATA 908: short request";
  const uint32_t flags = recordU32(r.data(), 20);
  const uint32_t length = recordU32(r.data(), 24);
  const uint32_t cdbLength = recordU32(r.data(), 32);
  const uint8_t opcode = r[kCdb], protocol = r[kCdb + 1], transfer = r[kCdb + 2];
  const bool sixteen = opcode == 0x85;
  if (!(opcode == 0xA1 && cdbLength == 12) && !(sixteen && cdbLength == 16)) return "ATA 908: CDB";
  if ((protocol & 0x07) != 0 || ((protocol & 0x80) != 0) != sixteen) return "ATA 908: byte 1";
  if ((transfer & 0x2F) != 0x20) return "ATA 908: byte 2";
  if (flags != 0 && flags != kDataIn && flags != kDataOut) return "ATA 908: data flags";
  if (((transfer & 0x10) != 0) != (flags == kDataIn)) return "ATA 908: direction";
  if (flags == 0 && (transfer & 0xC0) != 0) return "ATA 908: transfer length without data";
  if (r.size() != kHeader + length) return "ATA 908: total length";
  if (!sixteen && r[kCdb + 10] != 0) return "ATA 908: byte 10";
  return std::string();
}

}  // namespace

void SimController::installAtaPassThrough() {
  largeTransfer_.addHandler(908, [this](const std::vector<uint8_t>& r, std::vector<uint8_t>& reply) {
    std::string fault = layoutFault(r);
    if (!fault.empty()) {
      refuse(fault);
      return false;
    }
    const bool sixteen = r[kCdb] == 0x85;
    const uint8_t* regs = r.data() + kCdb + 3;  // 16-byte form: high byte first
    SimAtaTaskfile t;
    t.features = sixteen ? regs[1] : regs[0];
    t.count = sixteen ? regs[3] : regs[1];
    t.lbaLow = sixteen ? regs[5] : regs[2];
    t.lbaMid = sixteen ? regs[7] : regs[3];
    t.lbaHigh = sixteen ? regs[9] : regs[4];
    t.device = sixteen ? regs[10] : regs[5];
    t.command = sixteen ? regs[11] : regs[6];

    const uint32_t bus = recordU32(r.data(), 4), target = recordU32(r.data(), 8), lun = recordU32(r.data(), 12);
    auto drive = std::find_if(spec_.drives.begin(), spec_.drives.end(), [&](const SimDrive& d) {
      return d.bus == bus && d.target == target && d.lun == lun;
    });
    std::vector<uint8_t> data;
    if (drive == spec_.drives.end()) {
      t.status = 0x51;
      t.error = 0x04;
    } else {
      data = simAnswerAta(drive->model, t);
    }
    const uint32_t asked = recordU32(r.data(), 24);
    const bool reads = recordU32(r.data(), 20) == kDataIn;
    const uint32_t delivered = reads ? std::min<uint32_t>(asked, static_cast<uint32_t>(data.size())) : 0;
    reply.assign(kReplyHeader + delivered, 0);
    reply[0] = t.status;
    setRecordU32(reply.data(), 12, delivered);
    reply[22] = sixteen ? 1 : 0;
    reply[23] = t.error;
    reply[25] = t.count;
    reply[27] = t.lbaLow;
    reply[29] = t.lbaMid;
    reply[31] = t.lbaHigh;
    reply[32] = t.device;
    if (delivered != 0) memcpy(reply.data() + kReplyHeader, data.data(), delivered);
    return true;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
