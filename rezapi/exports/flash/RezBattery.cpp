// The battery information of the controller's cache backup: the status
// question (device sub-command 0x30000) and, on units that announce the
// newer interface (status flags bit 13), the extended record (0x700000);
// older units give the next recondition date separately (0xA0000). Both are
// mapped into one record: 40 bytes for operation 1, 60 for operation 2.

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/commands/devices/ScsiMethodScope.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

// Builds a battery record from one or two controller replies. RezReadBattery clears the record and
// asks for the status, whose flags word sends it either to fillFromStatus or to a second request
// and fillFromExtended. Both write through Record and copy a value only when the reply announces
// it, marking most of them in the validity word at offset 0. A zero value alone therefore does not
// tell whether the controller reported it.
enum : unsigned int { BATTERY_STATUS = 0x30000, BATTERY_EXTENDED = 0x700000, BATTERY_RECONDITION = 0xA0000 };
constexpr uint16_t kNewerInterface = 1u << 13;

// Offsets of the record.
enum : size_t {
  B_VALID = 0,
  B_STATUS = 8,
  B_TEMPERATURE = 12,
  B_CURRENT = 14,
  B_DESIGN = 16,
  B_FULL = 18,
  B_REMAINING = 20,
  B_DRAW = 26,
  B_NEXT = 28,
  B_LAST = 32,
  // Four single bytes, 36 to 39, that close the 40-byte form.
  B_BYTES = 36,
  // From here on the fields exist only in the 60-byte form; writing them for operation 1 would run
  // past the caller's record.
  B_FURTHER = 40,
  B_VOLTAGE = 42,
  B_FURTHER4 = 44,
  B_FURTHER4B = 52
};

// Writes into the caller's bytes without owning them. The valid, invalid and status methods change
// only the given bits and keep the others, so successive steps can build up one word.
class Record {
 public:
  explicit Record(unsigned char* bytes) : b_(bytes) {}
  void valid(uint32_t bits) { setRecordU32(b_, B_VALID, recordU32(b_, B_VALID) | bits); }
  void invalid(uint32_t bits) { setRecordU32(b_, B_VALID, recordU32(b_, B_VALID) & ~bits); }
  void status(uint32_t bits, bool on) {
    const uint32_t s = recordU32(b_, B_STATUS);
    setRecordU32(b_, B_STATUS, on ? (s | bits) : (s & ~bits));
  }
  void u16(size_t offset, uint16_t v) { setRecordU16(b_, offset, v); }
  void u32(size_t offset, uint32_t v) { setRecordU32(b_, offset, v); }
  void u8(size_t offset, uint8_t v) { b_[offset] = v; }

 private:
  unsigned char* b_;
};

bool isBitSet(uint8_t byte, int n) { return ((byte >> n) & 1u) != 0; }

void fillFromExtended(Record& r, const unsigned char* x, bool longForm) {
  const uint8_t s0 = x[28];
  const uint8_t s1 = x[29];
  r.valid(1);
  // The top four status bits are cleared and then taken over in place from the word at offset 28.
  r.status(0xF0000000u, false);
  r.status(recordU32(x, 28) & 0xF0000000u, true);
  // The low four bits keep their positions: s0 = 0x05 sets status bits 0 and 2 and clears 1 and 3.
  for (int i = 0; i < 4; ++i) r.status(1u << i, isBitSet(s0, i));
  r.status(0x200, isBitSet(s1, 1));
  // The first three bytes of the reply say which fields it carries, and each test here guards the
  // fields copied under it.
  if (isBitSet(x[1], 4)) {
    r.valid(0x1000);
    r.status(0x20, isBitSet(s0, 5));
  }
  if (isBitSet(x[0], 5)) {
    r.valid(0x20 | 0x80000000u);
    r.status(0x10, isBitSet(s0, 4));
    r.u32(B_LAST, recordU32(x, 20));
    r.u32(B_NEXT, recordU32(x, 16));
  }
  if (isBitSet(x[0], 7)) {
    r.valid(0x80);
    r.u16(B_DRAW, recordU16(x, 4));
  }
  if (isBitSet(x[1], 3)) {
    r.valid(0x800);
    r.u16(B_TEMPERATURE, recordU16(x, 24));
  }
  if (isBitSet(x[0], 4)) {
    r.valid(0x10);
    r.u16(B_CURRENT, recordU16(x, 12));
  }
  if (isBitSet(x[0], 3)) {
    r.valid(0x8);
    r.u16(B_DESIGN, recordU16(x, 10));
  }
  if (isBitSet(x[0], 2)) {
    r.valid(0x4);
    r.u16(B_FULL, recordU16(x, 8));
  }
  if (isBitSet(x[0], 1)) {
    r.valid(0x2);
    r.u16(B_REMAINING, recordU16(x, 6));
  }
  if (isBitSet(x[1], 0)) {
    r.valid(0x100);
    r.u8(B_BYTES, x[32]);
    r.u8(B_BYTES + 1, x[33]);
  }
  if (isBitSet(x[1], 1)) {
    r.valid(0x200);
    r.u8(B_BYTES + 2, x[34]);
    r.u8(B_BYTES + 3, x[35]);
  }
  const bool present = isBitSet(s0, 7);
  // Bit 7 of s0 counts only when the reply announces it; otherwise neither branch runs.
  if (isBitSet(x[2], 1)) {
    r.valid(0x20000);
    if (!present) {
      r.status(0x800 | 0x20, false);
      // Withdraws the remaining, full and design marks, so it must come after the steps that set
      // them: 0x1E becomes 0x10. The values themselves stay in the record.
      r.invalid(0x2 | 0x4 | 0x8);
    } else {
      r.status(0x80, true);
    }
  }
  // Must stand before the first write at offset 40 or above, which the short record has no room
  // for.
  if (!longForm) return;
  if (isBitSet(x[1], 5)) {
    r.valid(0x2000);
    r.status(0x40, isBitSet(s0, 6));
  }
  if (isBitSet(x[1], 6)) {
    r.valid(0x8000);
    r.u16(B_VOLTAGE, recordU16(x, 38));
  }
  if (isBitSet(x[1], 7)) {
    r.valid(0x4000 | 0x400);
    r.u16(B_FURTHER, recordU16(x, 36));
    // Four 16-bit values, from reply offsets 40 to 46 into record offsets 44 to 50.
    for (size_t i = 0; i < 4; ++i) r.u16(B_FURTHER4 + 2 * i, recordU16(x, 40 + 2 * i));
  }
  if (isBitSet(x[2], 0)) {
    r.valid(0x10000);
    for (size_t i = 0; i < 4; ++i) r.u16(B_FURTHER4B + 2 * i, recordU16(x, 48 + 2 * i));
  }
  // The same withdrawal for the long form's own marks, which were set only after the earlier one
  // ran.
  if (isBitSet(x[2], 1) && !present) {
    r.invalid(0x400 | 0x4000 | 0x8000 | 0x10000);
    r.status(0x40, false);
  }
}

// Here the flags word does the announcing. The record arrives zeroed, so bits are only ever set:
// flags 0x0081 with a[0] non-zero leaves validity 0x11, status bit 0 and the current.
void fillFromStatus(REZAPI_CONTEXT* ctx, Record& r, const unsigned char* a, uint16_t flags, bool longForm) {
  if ((flags & 1u) != 0) {
    r.valid(1);
    if (a[0] != 0) r.status(0x1, true);
  }
  if ((flags & 2u) != 0 && a[1] != 0) r.status(0x8, true);
  if ((flags & 4u) != 0 && a[2] != 0) {
    r.valid(0x20);
    r.status(0x10, true);
  }
  if ((flags & 8u) != 0) {
    unsigned char c[4] = {};
    // This date needs a request of its own. If that fails the date is left out and the rest of the
    // record is still filled.
    if (SCSI_sendfib(ctx, 0, BATTERY_RECONDITION, c, sizeof c, 0) == REZ_STS_SUCCESS) {
      r.valid(0x80000020u);
      r.u32(B_NEXT, recordU32(c, 0));
    }
  }
  // The length test keeps the voltage at offset 42 out of the 40-byte record.
  if (longForm && (flags & 0x40u) != 0) {
    r.valid(0x8000);
    r.u16(B_VOLTAGE, recordU16(a, 10));
  }
  if ((flags & 0x10u) != 0) {
    // The same marks as for the next date, so they do not tell which of the two dates was filled.
    r.valid(0x80000020u);
    r.u32(B_LAST, recordU32(a, 4));
  }
  if ((flags & 0x20u) != 0) {
    r.valid(0x800);
    r.u16(B_TEMPERATURE, recordU16(a, 8));
  }
  if ((flags & 0x80u) != 0) {
    r.valid(0x10);
    r.u16(B_CURRENT, recordU16(a, 12));
  }
  if ((flags & 0x100u) != 0) {
    r.valid(0x8);
    r.u16(B_DESIGN, recordU16(a, 14));
  }
  if ((flags & 0x200u) != 0) {
    r.valid(0x4);
    r.u16(B_FULL, recordU16(a, 16));
  }
  if ((flags & 0x400u) != 0) {
    r.valid(0x2);
    r.u16(B_REMAINING, recordU16(a, 18));
  }
  if ((flags & 0x800u) != 0) {
    r.valid(0x100);
    r.u8(B_BYTES, a[20]);
  }
  // Both single bytes share mark 0x100, though each has its own flag.
  if ((flags & 0x1000u) != 0) {
    r.valid(0x100);
    r.u8(B_BYTES + 1, a[21]);
  }
}

}  // namespace

STOR_NAMESPACE_BEGIN

unsigned int RezReadBattery(REZAPI_CONTEXT* ctx, unsigned int operation, REZ_BATTERY_INFO* record) {
  if (operation != 1 && operation != 2) return REZ_STS_BAD_PARAMETER;
  if (record == nullptr) return REZ_STS_BAD_PARAMETER;
  const bool longForm = operation == 2;
  // A local of the whole function, so the later requests, including the one inside fillFromStatus,
  // fall within its lifetime too.
  ScsiMethodScope method(ctx, kBatteryScsiMethod);
  // Clears just the size that belongs to the operation, and does so before any request, so a
  // failed read leaves zeros and not old values.
  memset(record->bytes, 0, longForm ? 60 : 40);
  Record r(record->bytes);
  unsigned char a[24] = {};
  unsigned int status = SCSI_sendfib(ctx, 0, BATTERY_STATUS, a, sizeof a, 0);
  // A controller that does not know the question is reported as having no battery support; other
  // failures pass through unchanged.
  if (status == REZ_STS_NOT_SUPPORTED) return REZ_STS_NO_BATTERY_SUPPORT;
  if (status != REZ_STS_SUCCESS) return status;
  const uint16_t flags = recordU16(a, 22);
  if ((flags & kNewerInterface) == 0) {
    fillFromStatus(ctx, r, a, flags, longForm);
    return REZ_STS_SUCCESS;
  }
  unsigned char b[56] = {};
  status = SCSI_sendfib(ctx, 0, BATTERY_EXTENDED, b, sizeof b, 0);
  // A successful reply with bit 0 of its first byte clear returns success with the record still
  // zero, so callers must look at the validity word. A failed request is returned as it is,
  // without falling back to the status reply.
  if (status == REZ_STS_SUCCESS && isBitSet(b[0], 0)) fillFromExtended(r, b, longForm);
  return status;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezBattery(void* handle, unsigned int operation, REZ_BATTERY_INFO* record) {
  return RezRunExport("RezBattery", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int { return RezReadBattery(ctx, operation, record); });
}

}  // extern "C"
