// The dynamic adapter properties (the 480-byte block kept in the context)
// merged into the general information, each rule under its valid bit.

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

// RezMergeDynamicProperties wraps the context's block in a Dyn reader and carries it over field by
// field into the general information. Most rules overwrite a field, but the option, feature and
// cache words are read, extended and written back. A field whose valid bit is clear keeps its
// earlier value unless it is among those zeroed at the start. The general information therefore
// has to be filled before this merge runs.
STOR_NAMESPACE_BEGIN

namespace {

// A view that does not own the block, so the context must outlive it. Offsets are not checked.
class Dyn {
 public:
  explicit Dyn(const unsigned char* block) : b_(block) {}
  // The valid bits start at byte 4, lowest bit first: property 27 is bit 3 of byte 7, and property
  // 47 is bit 7 of byte 9.
  bool valid(int n) const { return (b_[4 + n / 8] >> (n % 8) & 1) != 0; }
  uint8_t u8(size_t o) const { return recordU8(b_, o); }
  uint16_t u16(size_t o) const { return recordU16(b_, o); }
  uint32_t u32(size_t o) const { return recordU32(b_, o); }
  uint64_t u64(size_t o) const { return recordU64(b_, o); }
  uint32_t bit(size_t o, int n) const { return (b_[o] >> n) & 1u; }

 private:
  const unsigned char* b_;
};

// Translates the controller's mode code into the number used in the general information; a code
// not listed becomes 0.
uint32_t functionalMode(uint8_t code) {
  switch (code) {
    case 0:
      return 3;
    case 3:
      return 2;
    case 6:
      return 1;
    case 8:
      return 4;
    case 18:
      return 5;
    default:
      return 0;
  }
}

// Property 27 alone gives flags 1 and no details. The detail fields are filled only when 27 and 28
// are both valid, and the last group only when 33 is valid too.
void mergeBackupUnit(const Dyn& d, REZ_GENERAL_INFO2& gi) {
  uint16_t flags = 0;
  if (d.valid(27)) flags = 1;
  const bool both = d.valid(27) && d.valid(28);
  if (both) {
    flags = 3;
    if (d.valid(29)) flags |= 4;
    if (d.valid(30)) flags |= 8;
    if (d.valid(31)) flags |= 4;
    if (d.valid(33)) flags |= 0x20;
  }
  gi.setU16(2648, flags);
  if (!both) return;
  // Byte 0x84 holds two values: 0x53 puts 5 at offset 2652 and 3 at 2660.
  gi.setU32(2652, d.u8(0x84) >> 4);
  gi.setU32(2656, d.u8(0x86) & 0xF);
  gi.setU32(2660, d.u8(0x84) & 0xF);
  // Eleven 16-bit words fill 2664 to 2685 and end right before the field at 2686.
  for (size_t i = 0; i < 11; ++i) gi.setU16(2664 + 2 * i, d.u16(0x88 + 2 * i));
  if ((flags & 0x20) == 0) return;
  gi.setU16(2686, d.u16(0xA0));
  gi.setU32(2688, d.u32(0xA2));
  for (size_t i = 0; i < 16; ++i) gi.setU8(2692 + i, d.u8(0xA6 + i));
}

}  // namespace

void RezMergeDynamicProperties(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi) {
  const Dyn d(ctx->dynamicProperties);
  // Clears the six words from 2572 to 2592. Their rules below are conditional, so without this an
  // invalid property would leave an older value standing.
  for (size_t o = 2572; o < 2596; o += 4) gi.setU32(o, 0);
  gi.setU32(2604, 0);
  gi.setU8(2608, 0);
  gi.setU16(2648, 0);
  gi.setU32(2920, 0);

  // The valid bit alone announces the option; the property's value is stored separately at 2624.
  if (d.valid(11)) gi.setSupportedOptions(gi.supportedOptions() | (1u << 26));
  if (d.valid(3)) gi.setU32(GI_DEVICE_CACHE_POLICY, d.u8(0x34));
  uint32_t third = gi.enabledFeatures2();
  if (d.valid(0)) third |= 1u;
  if (d.valid(10)) third |= 2u;
  gi.setEnabledFeatures2(third);
  if (d.valid(0)) gi.setU32(2556, d.u32(0x2C) >> 1);
  if (d.valid(10)) gi.setU32(2560, d.u32(0x58));
  if (d.valid(25)) gi.setControllerKind(functionalMode(d.u8(0x79)));

  // Three properties share byte 0x5C. With 12, 13 and 18 valid, 0x2B gives 3, then 8, then 0x20
  // for "18 is valid" and 0x40 for source bit 5, together 0x6B.
  uint32_t power = 0;
  if (d.valid(12)) power |= d.u8(0x5C) & 7u;
  if (d.valid(13)) power |= d.u8(0x5C) & 0x18u;
  if (d.valid(18)) power |= 0x20u | (d.bit(0x5C, 5) << 6);
  gi.setU32(2572, power);
  if (d.valid(14)) {
    gi.setU32(2576, d.u32(0x60));
    gi.setU32(2580, d.u32(0x64));
  }
  if (d.valid(15)) {
    gi.setU32(2584, d.u32(0x68));
    gi.setU32(2588, d.u32(0x6C));
  }
  if (d.valid(16)) gi.setU32(2592, d.u32(0x70));
  if (d.valid(17)) gi.setU32(2604, d.u32(0x74));
  if (d.valid(18)) {
    // Seven bits that cross a byte boundary, hence the 16-bit read: 0x0280 gives 10.
    const uint8_t bits = static_cast<uint8_t>((d.u16(0x5C) >> 6) & 0x7F);
    if (bits != 0) gi.setU8(2608, bits);
  }
  if (d.valid(20)) gi.setU8(2610, d.u8(0x35));
  if (d.valid(21)) gi.setU16(2612, d.u16(0x36));
  if (d.valid(23)) gi.setU16(2614, d.u8(0x78));
  if (d.valid(19)) {
    gi.setU8(2616, static_cast<uint8_t>(gi.u8(2616) | 0x80));
    gi.setU32(2620, d.bit(0x30, 5));
  }
  if (d.valid(11)) gi.setU32(2624, d.bit(0x30, 4));
  if (d.valid(22)) {
    gi.setU8(2628, d.u8(0x3A));
    gi.setU8(2629, d.u8(0x3B));
  }
  uint32_t cache = gi.cacheFeatures();
  // Each property adds a pair of bits, the lower for "valid" and the upper for its value, so
  // property 24 adds 0x100 when off and 0x300 when on.
  if (d.valid(24)) cache |= (1u << 8) | (d.bit(0x30, 6) << 9);
  if (d.valid(32)) cache |= (1u << 10) | (d.bit(0x30, 7) << 11);
  gi.setCacheFeatures(cache);
  mergeBackupUnit(d, gi);
  if (d.valid(34)) gi.setU16(2708, d.u16(0xBE));
  if (d.valid(35)) gi.setU32(2720, d.bit(0x31, 0));
  if (d.valid(36)) {
    const uint32_t state = (d.u8(0x31) >> 1) & 3u;
    // The two-bit state is renumbered: 1 becomes 0, 2 becomes 1, and both 0 and 3 become 2.
    gi.setU32(2724, state == 1 ? 0 : state == 2 ? 1 : 2);
  }
  if (d.valid(39)) gi.setU8(2736, d.u8(0xB9));
  if (d.valid(40)) gi.setU8(2744, d.u8(0xB8) == 10 ? 6 : 12);
  if (d.valid(41)) gi.setU32(2752, d.bit(0x31, 4));
  if (d.valid(46)) gi.setU32(2756, d.u32(0xCC));
  if (d.valid(42)) gi.setU32(2760, d.bit(0x31, 5));
  if (d.valid(43)) gi.setU32(2764, d.bit(0x31, 6));
  if (d.valid(44)) gi.setU32(2768, d.bit(0x31, 7));
  if (d.valid(45)) gi.setU8(2772, d.u8(0x32) & 3u);
  if (d.valid(38)) gi.setU16(2774, d.u8(0x52));
  if (d.valid(26)) gi.setU64(2776, d.u64(0x7C));
  if (d.valid(46)) {
    const size_t words[] = {0xC0, 0xC4, 0xC8, 0xCC};
    for (size_t t = 0; t < 4; ++t) {
      // Spreads each word into eight bytes, lowest nibble first: 0x76543210 is stored as 0, 1, 2
      // up to 7. The four words fill 2784 to 2815.
      for (size_t i = 0; i < 8; ++i) gi.setU8(2784 + 8 * t + i, static_cast<uint8_t>((d.u32(words[t]) >> (4 * i)) & 0xF));
    }
  }
  if (d.valid(47)) {
    gi.setU32(2920, 1);
    gi.setU32(2924, d.u8(0xD0));
    for (size_t i = 0; i < 4; ++i) {
      // With byte 0xD0 at zero all four entries become 0xFF; otherwise each takes the low byte of
      // its 16-bit source.
      gi.setU8(2928 + i, d.u8(0xD0) == 0 ? 0xFF : static_cast<uint8_t>(d.u16(0xD4 + 2 * i) & 0xFF));
    }
  }
}

STOR_NAMESPACE_END
