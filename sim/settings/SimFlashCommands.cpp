// FlashNewCode (device sub-command 82) on the flash's own handle: 236-byte
// blocks of offset, length, command and up to 224 data bytes; the new-battery
// announcement (0xF0000, SCSI method 3) and the NVRAM FIB 300. A block that
// breaks the flash's rules (wrong handle or size, a write without a prepare
// or past the prepared length, an unknown command) is refused with ST_INVAL.

#include <string.h>

#include <algorithm>
#include <string>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kFlashNewCode = 82;
constexpr uint32_t kNewBattery = 0xF0000;
constexpr uint32_t kFlashHandle = 0x10610299u;
constexpr size_t kBlockSize = 236;
// Together with the block this makes 256, the one size FlashNewCode accepts.
constexpr size_t kDeviceHeader = 20;  // data bytes before the payload
constexpr uint32_t kFlashChunk = 224;
constexpr size_t kBlockData = 12;
constexpr uint32_t kImageNotForBoard = 9;

enum : uint32_t {
  READ_PCI_IDS = 0x11,
  PREPARE = 0x1205A,
  PREPARE_BOOT = 0x1206D,
  PREPARE_ALTERNATIVE = 0x12,
  WRITE = 0x12033,
  FINISH = 0x12066,
  READ_BACK = 0x12078,
  READ_BACK_BOOT = 0x120C8
};

// Low half first: 0x0000521D07050000 at offset 104 puts 0x07050000 in word 104 and 0x0000521D in
// word 108.
void setSupplementWord64(SimFirmware& fw, uint32_t offset, uint64_t value) {
  fw.supplementWords[offset] = static_cast<uint32_t>(value);
  fw.supplementWords[offset + 4] = static_cast<uint32_t>(value >> 32);
}

// The block is request and reply in one, so offset, length and command are read before a case
// overwrites them. The command is logged even if it is then refused.
uint32_t answerFlashBlock(SimFirmware& fw, unsigned char* block) {
  SimFlash& flash = fw.flash;
  const uint32_t offset = recordU32(block, 0);
  const uint32_t length = recordU32(block, 4);
  const uint32_t command = recordU32(block, 8);
  flash.commands.push_back(command);
  switch (command) {
    case READ_PCI_IDS:
      memset(block, 0, kBlockSize);
      // Vendor id in the low half, device id in the high: 0x9005 and 0x028C give 0x028C9005.
      setRecordU32(block, 0, flash.vendorId | (static_cast<uint32_t>(flash.deviceId) << 16));
      setRecordU32(block, 4, flash.subVendorId | (static_cast<uint32_t>(flash.subDeviceId) << 16));
      return 0;
    case PREPARE:
    case PREPARE_ALTERNATIVE:
    case PREPARE_BOOT:
      if (flash.refuseImage) {
        // Refuses one prepare only; the flag drops before offset and length are checked, and a
        // pending image stays as it was.
        flash.refuseImage = false;
        setRecordU32(block, 0, kImageNotForBoard);
        return kIo;
      }
      if (offset != 0 || length == 0) return kInvalid;
      flash.pendingArea = command == PREPARE_BOOT ? READ_BACK_BOOT : READ_BACK;
      // Bytes that no write reaches stay 0xFF. A second prepare discards what was pending.
      flash.pending.assign(length, 0xFF);
      return 0;
    case WRITE:
      // Comparing with the room left after offset avoids overflow in offset + length. After a
      // prepare of 300 bytes, a write at offset 224 may carry 76 bytes but not 77.
      if (flash.pendingArea == 0 || length > kFlashChunk || offset > flash.pending.size() ||
          length > flash.pending.size() - offset) {
        return kInvalid;
      }
      memcpy(flash.pending.data() + offset, block + kBlockData, length);
      return 0;
    case FINISH:
      if (flash.pendingArea == 0 || offset != 0 || length != 0) return kInvalid;
      flash.areas[flash.pendingArea] = flash.pending;
      if (flash.pendingArea == READ_BACK) setSupplementWord64(fw, 104, flash.imageRevision);
      if (flash.pendingArea == READ_BACK_BOOT) setSupplementWord64(fw, 116, flash.bootRevision);
      // Zero marks that nothing is prepared, so writes and another finish are refused until the
      // next prepare.
      flash.pendingArea = 0;
      flash.pending.clear();
      return 0;
    case READ_BACK:
    case READ_BACK_BOOT: {
      if (length > kFlashChunk) return kInvalid;
      // Indexing creates an empty area for a command not flashed yet, which then reads as all
      // 0xFF.
      const std::vector<uint8_t>& area = flash.areas[command];
      memset(block + kBlockData, 0xFF, kFlashChunk);
      if (offset < area.size()) {
        // With a 300-byte area, 224 bytes asked at offset 224 return 76 from the area and 148 of
        // 0xFF.
        memcpy(block + kBlockData, area.data() + offset, std::min<size_t>(length, area.size() - offset));
      }
      return 0;
    }
    default:
      return kInvalid;
  }
}

}  // namespace

// The result tells whether the sub-command belongs here; the outcome of a recognised one is in
// status, which an accepted battery announcement leaves unchanged.
bool SimController::answerFlashIoctl(uint32_t subCommand, const unsigned char* fib, unsigned char* payload,
                                     uint32_t& status) {
  if (subCommand == kNewBattery) {
    if (recordU32(fib, kMethod) != kBatteryMethod) {
      status = kInvalid;
      return true;
    }
    spec_.firmware.flash.newBattery = recordU16(payload, 0);
    return true;
  }
  if (subCommand != kFlashNewCode) return false;
  const uint32_t size = recordU16(fib, 8);
  if (recordU32(fib, kHandle) != kFlashHandle || size != kDeviceHeader + kBlockSize) {
    refuse("FlashNewCode: handle " + std::to_string(recordU32(fib, kHandle)) + " size " + std::to_string(size));
    status = kInvalid;
    return true;
  }
  const uint32_t command = recordU32(payload, 8);
  status = answerFlashBlock(spec_.firmware, payload);
  if (status == kInvalid) refuse("FlashNewCode: command " + std::to_string(command) + " refused");
  return true;
}

void SimController::installFlashFibs() {
  addFibHandler(300, [this](unsigned char* fib, uint32_t fibSize) {
    SimFlash& flash = spec_.firmware.flash;
    unsigned char* data = fib + 32;
    const uint32_t request = recordU32(data, 0);
    const uint32_t operation = recordU32(data, 4);
    // Clears the request words, hence the copies above. The FIB needs at least 48 bytes: 32 of
    // header and four reply words.
    memset(data, 0, fibSize - 32);
    if (request != 30 || (operation != 1 && operation != 10)) {
      setRecordU32(data, 0, 1);
      return;
    }
    flash.nvramOperations.push_back(operation);
    setRecordU32(data, 0, flash.nvramError);
    setRecordU32(data, 4, operation == 10 ? flash.nvramBusy : 0);
    setRecordU32(data, 8, flash.nvramState);
    setRecordU32(data, 12, flash.batteryState);
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
