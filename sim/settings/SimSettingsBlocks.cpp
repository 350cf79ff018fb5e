// The settings blocks of FIB 500, whose data area is the block itself rather
// than a container command: the property block (VM 25 read, VM 26 change of
// exactly one property), the SPM block (VM 28 read, VM 29 change) and the
// error-tunable list (VM 31 read, VM 32 change, VM 33 active profile). The
// reply overwrites the block; its word 0 is the completion word (0 success).
// A change that breaks the rules (no or several valid bits, a code that is
// not the valid bit, a read-only or unknown property, bytes outside the
// property's field, a setting the controller does not offer) is refused with
// completion 22 and changes nothing.

#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kSettingRefused = 22;
constexpr uint32_t kModeUnknown = 10004;  // ST_NOTSUPP
constexpr uint32_t kFeatureProperties = 1u << 16;
constexpr uint32_t kFeatureSpm = 1u << 29;
constexpr uint64_t kSpmAllowed = 0x00001FFF000000FFULL;

// The bytes of one property's field, each with the bits it uses.
using Field = std::vector<std::pair<size_t, uint8_t>>;

Field bytes(size_t offset, size_t count) {
  Field f;
  for (size_t i = 0; i < count; ++i) f.emplace_back(offset + i, 0xFF);
  return f;
}

Field operator+(Field a, const Field& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fields a host may change, by property code.
bool writableField(uint32_t code, Field& field) {
  switch (code) {
    case 0: field = bytes(44, 4); return true;
    case 3: field = bytes(52, 1); return true;
    case 10: field = bytes(88, 4); return true;
    case 11: field = {{48, 0x10}}; return true;
    case 13: field = {{92, 0x18}}; return true;
    case 14: field = bytes(96, 8); return true;
    case 15: field = bytes(104, 8); return true;
    case 16: field = bytes(112, 4); return true;
    case 17: field = bytes(116, 4); return true;
    case 18: field = Field{{92, 0xE0}, {93, 0x1F}} + bytes(96, 8); return true;
    case 19: field = {{48, 0x20}}; return true;
    case 21: field = bytes(54, 2); return true;
    case 22: field = bytes(58, 2); return true;
    case 23: field = bytes(120, 1); return true;
    case 24: field = {{48, 0x40}}; return true;
    case 25: field = bytes(121, 1); return true;
    case 26: field = bytes(124, 8); return true;
    case 32: field = {{48, 0x80}}; return true;
    case 35: field = {{49, 0x01}}; return true;
    case 38: field = bytes(82, 1); return true;
    case 39: field = bytes(185, 1); return true;
    case 40: field = bytes(184, 1); return true;
    case 42: field = {{49, 0x20}}; return true;
    case 43: field = {{49, 0x40}}; return true;
    case 44: field = {{49, 0x80}}; return true;
    case 45: field = {{50, 0x03}}; return true;
    case 46: field = bytes(200, 4); return true;
    case 47: field = bytes(208, 1) + bytes(212, 8); return true;
    default: return false;
  }
}

// The settings a controller takes only when it offers them, each with the
// capability bits that offer it: adapter option bits, or bits of the second
// supported-options word (supplement word 144).
struct OfferedSetting {
  uint32_t code;
  bool adapterOption;
  uint32_t bits;  // any of them offers the setting
};
constexpr uint32_t kSsdCacheFirstGeneration = 1u << 6, kSsdCacheThirdGeneration = 1u << 17;
constexpr OfferedSetting kOfferedSettings[] = {
    {3, false, 1u << 26},                                                 // controller-wide drive write cache
    {11, true, 1u << 26},                                                 // statistics collection
    {21, false, (1u << 7) | kSsdCacheThirdGeneration},                    // SSD-cache fetch rate
    {22, false, (1u << 9) | kSsdCacheThirdGeneration},                    // SSD-cache balance factors
    {23, false, 1u << 15},                                                // SSD-cache dirty-page threshold
    {24, false, kSsdCacheFirstGeneration | (1u << 15) | kSsdCacheThirdGeneration},  // SSD-cache write
    {25, false, 1u << 16},                                                // functional mode (HBA mode)
    {40, false, 1u << 27},                                                // maximum SAS link rate
    {46, true, 1u << 25},                                                 // connector functional modes
};

bool offered(const SimControllerSpec& spec, uint32_t code) {
  for (const OfferedSetting& setting : kOfferedSettings) {
    if (setting.code != code) continue;
    const auto& words = spec.firmware.supplementWords;
    const auto options3 = words.find(kSupplementOptions3);
    const uint32_t reported = setting.adapterOption ? spec.identity.adapterOptions
                                                    : (options3 != words.end() ? options3->second : 0);
    return (reported & setting.bits) != 0;
  }
  return true;
}

int onlyValidBit(const unsigned char* block) {
  int found = -1;
  for (int n = 0; n < 64; ++n) {
    if (((block[4 + n / 8] >> (n % 8)) & 1) == 0) continue;
    if (found >= 0) return -1;
    found = n;
  }
  return found;
}

// Whether the request carries its one property and nothing else.
bool acceptableChange(const unsigned char* request, Field& field) {
  const int bit = onlyValidBit(request);
  const uint32_t code = recordU32(request, 36);
  if (bit < 0 || static_cast<uint32_t>(bit) != code || !writableField(code, field)) return false;
  if (recordU32(request, 40) != 0) return false;
  for (size_t i = 12; i < 36; ++i) {
    if (request[i] != 0) return false;
  }
  for (size_t i = 44; i < 480; ++i) {
    uint8_t allowed = 0;
    for (const auto& b : field) {
      if (b.first == i) allowed = b.second;
    }
    if ((request[i] & ~allowed) != 0) return false;
  }
  return true;
}

}  // namespace

bool SimController::answerSettingsBlock(unsigned char* fib, uint32_t fibSize) {
  SimSettings& s = spec_.firmware.settings;
  unsigned char* data = fib + kData;
  const uint32_t vmClass = recordU32(data, 0);
  const size_t room = fibSize - kData;
  // A controller without the property block or the SPM sets does not know
  // their classes.
  const uint32_t features = spec_.identity.supplement ? spec_.identity.supplementFeatures : 0;
  const bool gated = vmClass == 25 || vmClass == 26 || vmClass == 28 || vmClass == 29;
  const uint32_t needed = vmClass == 25 || vmClass == 26 ? kFeatureProperties : kFeatureSpm;
  if (gated && (features & needed) == 0) {
    setRecordU32(data, 0, kModeUnknown);
    return true;
  }
  switch (vmClass) {
    case 25:
      memcpy(data, s.properties.data(), 480);
      setRecordU32(data, 0, 0);
      setRecordU32(data, 36, 0);
      setRecordU32(data, 40, 0);
      return true;
    case 26: {
      Field field;
      uint32_t completion = 0;
      uint32_t detail = 0;
      if (s.propertyRefusal) {
        completion = s.propertyRefusal->first;
        detail = s.propertyRefusal->second;
        s.propertyRefusal.reset();
      } else if (!acceptableChange(data, field) || !offered(spec_, recordU32(data, 36))) {
        completion = kSettingRefused;
      } else {
        const uint32_t code = recordU32(data, 36);
        for (const auto& b : field) s.properties[b.first] = (s.properties[b.first] & ~b.second) | (data[b.first] & b.second);
        s.properties[4 + code / 8] |= static_cast<uint8_t>(1u << (code % 8));
      }
      memcpy(data, s.properties.data(), 480);
      setRecordU32(data, 0, completion);
      setRecordU32(data, 40, detail);
      return true;
    }
    case 28: {
      const uint8_t mode = data[5];
      const auto found = s.spmModes.find(mode);
      memset(data, 0, 96);
      if (found == s.spmModes.end()) {
        setRecordU32(data, 0, kModeUnknown);
        return true;
      }
      data[4] = found->second.version;
      data[5] = mode;
      setRecordU16(data, 6, found->second.userTunable ? 1 : 0);
      setRecordU64(data, 8, found->second.mask);
      memcpy(data + 28, found->second.values.data(), 48);
      return true;
    }
    case 29: {
      const uint8_t mode = data[5];
      const uint64_t mask = recordU64(data, 8);
      auto found = s.spmModes.find(mode);
      const bool acceptable = fibSize >= kData + 480 && data[4] == 1 && recordU16(data, 6) == 1 && mask != 0 &&
                              (mask & ~kSpmAllowed) == 0 && found != s.spmModes.end() && found->second.userTunable;
      if (acceptable) {
        std::array<uint8_t, 48>& v = found->second.values;
        const unsigned char* sent = data + 28;
        for (int bit = 0; bit < 8; ++bit) {
          if ((mask >> bit & 1) == 0) continue;
          const uint8_t m = static_cast<uint8_t>(1u << bit);
          v[4] = static_cast<uint8_t>((v[4] & ~m) | (sent[4] & m));
        }
        for (int k = 0; k < 12; ++k) {
          if ((mask >> (32 + k) & 1) != 0) v[8 + static_cast<size_t>(k)] = sent[8 + k];
        }
        if ((mask >> 44 & 1) != 0) memcpy(&v[20], sent + 20, 4);
      }
      memset(data, 0, std::min<size_t>(room, 480));
      setRecordU32(data, 0, acceptable ? 0 : kSettingRefused);
      return true;
    }
    case 31:
    case 32:
    case 33: {
      const uint8_t selector = vmClass == 33 ? s.activeTunableSet : data[28];
      // The active profile is answered as the controller keeps it.
      const bool known = vmClass == 33 || selector == 1 || selector == 2 || selector == 3 || selector == 15;
      uint32_t status = known ? 0 : kSettingRefused;
      if (known && vmClass == 32) {
        s.tunableSets[selector].assign(data + 32, data + 296);
        s.activeTunableSet = selector;
      }
      if (s.tunableReplyStatus) status = *s.tunableReplyStatus;
      std::vector<uint8_t> set = s.tunableSets[selector];
      set.resize(264, 0);
      memset(data, 0, 296);
      setRecordU32(data, 0, vmClass);
      setRecordU32(data, 4, status);
      if (status != 0) {
        for (size_t i = 0; i < 3; ++i) setRecordU32(data, 8 + 4 * i, s.tunableReplyDetail[i]);
      }
      data[28] = selector;
      memcpy(data + 32, set.data(), 264);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
