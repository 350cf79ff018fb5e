// Expanded events (notification 23): the event code's group and sub-type
// decide which fields of the body land where in the details.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

// Fills the details of an expanded event from its code, whose high 16 bits select a group and low
// 16 bits a sub-type. ParseAifExpandedEventNotifyFib writes severity at offset 0 and the group
// number at 4, then the group's fill function writes the sub-type at 8 and its fields from 12 on.
// Reads and writes go through an ExpandedFiller, which holds the event, the output and the context
// for container lookups. The output must arrive zeroed, because fields without data and unknown
// codes are simply not written.
STOR_NAMESPACE_BEGIN

namespace {

class ExpandedFiller {
 public:
  ExpandedFiller(REZAPI_CONTEXT* ctx, uint32_t serial, const unsigned char* body, REZ_EVENT_DETAILS* out)
      : ctx_(ctx), serial_(serial), body_(body), out_(out->bytes) {}

  uint32_t w(size_t at) const { return recordU32(body_, at); }
  uint8_t b(size_t at) const { return body_[at]; }
  void u32(size_t at, uint32_t value) { setRecordU32(out_, at, value); }
  void u8(size_t at, uint8_t value) { out_[at] = value; }
  // Lengths are not checked. The longest copies in this parser read up to event byte 116 and write
  // up to details byte 160, so both buffers must reach that far.
  void copy(size_t at, size_t from, size_t length) { memcpy(out_ + at, body_ + from, length); }
  // Bus, target and LUN from three body bytes, the serial word at +40.
  void device(size_t at, size_t from = 8) {
    // The record spans 44 bytes and offsets +12 to +39 are left alone. Placed at 12 it ends at 55,
    // which is why the fields that follow a device start at 56.
    u32(at, b(from));
    u32(at + 4, b(from + 1));
    u32(at + 8, b(from + 2));
    u32(at + 40, serial_);
  }
  void container(size_t at, uint32_t number) {
    tag_REZ_CONTAINER ref{};
    PopulateContainerContents(&ref, ctx_, number);
    writeContainer(at, ref);
  }
  void writeContainer(size_t at, const tag_REZ_CONTAINER& ref) {
    u32(at, ref.container);
    u32(at + 4, ref.uid);
    u32(at + 8, ref.serialWord1);
  }
  REZAPI_CONTEXT* ctx() const { return ctx_; }

 private:
  REZAPI_CONTEXT* ctx_;
  uint32_t serial_;
  const unsigned char* body_;
  unsigned char* out_;
};

// Shifts 0, 1 and 2 to 1, 2 and 3, so that 0 can stand for a value out of range.
uint32_t recoveryPossibility(uint8_t value) { return value <= 2 ? value + 1u : 0u; }

void fillFirmware(ExpandedFiller& f, uint32_t code) {
  switch (code) {
    case 0:
      f.u32(8, 1);
      f.copy(12, 8, 12);
      f.u32(28, f.w(20));
      f.copy(32, 24, 92);
      return;
    case 2:
      f.u32(8, 3);
      // Same shift as in recoveryPossibility: 0 to 3 become 1 to 4 and anything larger becomes 0.
      f.u32(12, f.w(8) <= 3 ? f.w(8) + 1 : 0);
      f.u32(16, f.w(12) <= 10 ? f.w(12) + 1 : 0);
      return;
    case 3:
      f.u32(8, 4);
      f.u32(12, f.w(8));
      return;
    default:
      return;
  }
}

void fillDevice(ExpandedFiller& f, uint32_t code) {
  const uint32_t sub = code & 0xFFFF;
  // Sub-types without an entry keep 0 at offset 8 and pass the whole code on at 12, so a receiver
  // can still see what arrived.
  if (sub > 18 || sub == 6 || sub == 7) {
    f.u32(12, code);
    return;
  }
  // Closes the gap left by 6 and 7: sub-type 5 gives 6, 8 gives 7 and 18 gives 17. The bound of 18
  // above must match the table's length.
  static const uint32_t kSubTypes[19] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  f.u32(8, kSubTypes[sub]);
  switch (sub) {
    case 0:
      f.device(12);
      f.copy(56, 12, 104);
      return;
    case 1:
    case 9:
      f.u8(12, f.b(8));
      f.u8(13, f.b(9));
      return;
    case 2:
      f.device(12);
      f.u32(56, f.b(11));
      return;
    case 3: case 10: case 16: case 17:
      f.device(12);
      return;
    case 4:
      f.device(12);
      f.u32(56, recoveryPossibility(f.b(11)));
      f.u32(60, f.w(12));
      f.u32(64, f.w(16));
      return;
    case 5:
      f.device(12);
      f.u32(56, f.w(12) >= 1 && f.w(12) <= 4 ? f.w(12) : 0);
      return;
    case 8:
      f.device(12);
      f.u32(56, f.w(12));
      f.u32(60, f.w(16));
      return;
    case 11:
      f.u8(12, f.b(8));
      f.u32(16, f.w(12));
      return;
    case 12:
      f.device(12);
      f.u8(56, f.b(11));
      f.u8(57, f.b(12));
      f.u8(58, f.b(13));
      return;
    case 13:
      f.device(12);
      f.copy(56, 11, 12);
      f.copy(68, 23, 32);
      return;
    case 14:
      f.device(12);
      f.copy(56, 11, 12);
      return;
    case 15:
      // Byte 11, read on the next line, lies inside this same word, so only the low 16 bits are
      // taken as the container number.
      f.container(12, f.w(8) & 0xFFFF);
      f.u32(24, recoveryPossibility(f.b(11)));
      f.u32(28, f.w(12));
      f.u32(32, f.w(16));
      return;
    case 18:
      f.device(12);
      f.u32(56, f.w(12));
      return;
    default:
      return;
  }
}

// The container whose unique identifier is uid, searching containers 0 to
// the controller's count minus 1.
bool findContainerByUid(ExpandedFiller& f, uint32_t uid, tag_REZ_CONTAINER* found) {
  const uint32_t count = CT_GetContainerCount(f.ctx(), nullptr, nullptr, nullptr, nullptr, 0);
  for (uint32_t number = 0; number < count; ++number) {
    tag_REZ_CONTAINER ref{};
    PopulateContainerContents(&ref, f.ctx(), number);
    if (ref.uid == uid) {
      *found = ref;
      return true;
    }
  }
  return false;
}

void fillContainer(ExpandedFiller& f, uint32_t code) {
  const uint32_t sub = code & 0xFFFF;
  // Unlike fillDevice, an unknown sub-type leaves no trace of its code; only severity and group
  // remain.
  if (sub > 7) return;
  f.u32(8, sub + 1);
  switch (sub) {
    case 0:
      f.container(12, f.w(8));
      f.copy(24, 12, 104);
      return;
    case 1:
      f.container(12, f.w(8));
      f.u32(24, f.w(12));
      // The low half counts only when the high half is 0x6424: 0x64240001 gives 1, while
      // 0x00000001 gives 3.
      f.u32(28, (f.w(16) >> 16) == 0x6424 ? (f.w(16) & 0xFFFF) : 3);
      return;
    case 2:
      f.u32(12, f.w(8));
      return;
    case 3: {
      f.u32(12, f.w(8) >= 1 && f.w(8) <= 3 ? f.w(8) : 0);
      // Placed at 16, the device ends at 59, leaving 60 to 71 for the container and 72 for the
      // flag.
      f.device(16, 12);
      if (f.w(16) == 0) return;
      // Set before the search, so a uid that matches no container (flag 1, zeros at 60) differs
      // from an event that carried no uid (flag 0).
      f.u32(72, 1);
      tag_REZ_CONTAINER ref{};
      if (findContainerByUid(f, f.w(16), &ref)) f.writeContainer(60, ref);
      return;
    }
    case 4:
      f.device(12);
      f.u32(56, f.w(12) == 1 || f.w(12) == 2 ? f.w(12) : 0);
      return;
    case 5:
      f.container(12, f.w(8));
      f.u32(24, f.w(20));
      f.u32(28, 3);
      return;
    case 6:
      f.container(12, f.w(8));
      f.u32(24, f.w(12));
      return;
    case 7:
      f.container(12, f.w(8));
      f.u32(24, f.w(12));
      f.u32(28, f.w(16));
      f.u32(32, f.w(20));
      return;
    default:
      return;
  }
}

}  // namespace

void ParseAifExpandedEventNotifyFib(REZAPI_CONTEXT* ctx, unsigned int serialWord, const unsigned char* event,
                                    REZ_EVENT_DETAILS* out) {
  ExpandedFiller f(ctx, serialWord, event, out);
  const uint32_t code = f.w(0);
  const uint32_t severity = f.w(4);
  // A severity outside 1 to 4 is reported as 0.
  f.u32(0, severity >= 1 && severity <= 4 ? severity : 0);
  // Code 0x0001000A, for example, writes group 2 at offset 4, and fillDevice then turns sub-type
  // 10 into 9 at offset 8.
  switch (code >> 16) {
    case 0x0000:
      f.u32(4, 1);
      fillFirmware(f, code);
      return;
    case 0x0001:
      f.u32(4, 2);
      fillDevice(f, code);
      return;
    case 0x0002:
      f.u32(4, 3);
      fillContainer(f, code);
      return;
    case 0x0003:
      f.u32(4, 4);
      // Only this exact code carries fields; other codes of the group leave offset 8 at 0.
      if (code == 0x00030000) {
        f.u32(8, 1);
        f.container(12, f.w(8));
        f.copy(24, 12, 104);
      }
      return;
    case 0x0004:
      f.u32(4, 5);
      return;
    case 0x7000:
      f.u32(4, 6);
      if (code == 0x70000000) {
        f.u32(8, 1);
        f.copy(12, 8, 108);
      }
      return;
    default:
      return;
  }
}

STOR_NAMESPACE_END
