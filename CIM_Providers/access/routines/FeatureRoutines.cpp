/*
 * Answers two read-only questions about a controller. The feature list is copied from the cached
 * controller instance: fixed limits first, then two parallel lists of names and values. The
 * performance-mode report splits a text key into controller and mode, fetches a binary record
 * through the wrapper and turns it into out-arguments. Tables drive both, so the position of an
 * entry decides the order of the answer or the bit and byte that belong to a name.
 */
#include "CIM_Providers/access/routines/FeatureRoutines.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Used in both directions: parsePerfModeKey turns the word into this number, and
// appendPerfModeArguments turns the number back into the word.
constexpr uint8_t kModeMin = 30;
constexpr uint8_t kModeMax = 31;

// The cached limits in the order of the answer; one is a uint32.
struct Limit {
  const char* name;  // the cached name less its "CS" prefix
  // True when the cached property is a uint32 and is answered as one; false means uint16 on both
  // sides.
  bool wide;
};
// Clients receive the limits in this order, so an entry moved here moves in the answer.
// MaxRAID6MajCycle is the one wide entry; a wrong flag makes appendLimit fail on the type and ends
// the whole routine with 4.
const Limit kLimits[] = {
    {"MaxLogicalDrives", false},      {"MaxArrays", false},          {"MaxSpannedArrays", false},
    {"MaxChannels", false},           {"MaxIDs", false},             {"MaxDevsPerArray", false},
    {"MaxControllers", false},        {"MaxJBODs", false},           {"MaxConfiguredDrives", false},
    {"MaxGlobalSpares", false},       {"MaxDedSparePerLD", false},   {"MaxLDMembers", false},
    {"MaxRAID0Members", false},       {"MaxRAID5Members", false},    {"MaxRAIDVolumeMembers", false},
    {"MaxSpannedVolumeMembers", false}, {"MaxTopLevelLDs", false},   {"MaxSnapshots", false},
    {"MaxStripeSize", false},         {"MinStripeSize", false},      {"MaxNumberOfPHYs", false},
    {"MaxSASPorts", false},           {"MaxRAID1EMembers", false},   {"MaxRAID5EEMembers", false},
    {"MaxRAID6Members", false},       {"MaxRAID6MajCycle", true},    {"MaxRAID10Members", false},
    {"MaxRAID50Members", false},      {"MaxRAID60Members", false},   {"OrvelCacheFetchRate", false},
};
static_assert(sizeof(kLimits) / sizeof(kLimits[0]) == 30, "thirty limits before the capability lists");

// Appends one limit; false when the instance lacks it or holds no value of
// its type.
bool appendLimit(CIMInstance& instance, const Limit& limit, CIMMethodParam& out) {
  // The cache holds the limit under its prefixed name, so "MaxArrays" is looked up as
  // "CSMaxArrays" but answered as "MaxArrays".
  const CIMProperty* cached = instance.getPropertyByName(std::string("CS") + limit.name);
  if (cached == nullptr) return false;
  if (limit.wide) {
    unsigned int value = 0;
    // The type constant and the accessor must name the same type, as firstValueOf is given both to
    // check and read the property.
    if (!firstValueOf(*cached, PDT_UINT32, &CIMProperty::uint32Value, value)) return false;
    out.addArgument(CIMProperty(limit.name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false));
    return true;
  }
  unsigned short value = 0;
  if (!firstValueOf(*cached, PDT_UINT16, &CIMProperty::uint16Value, value)) return false;
  out.addArgument(CIMProperty(limit.name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false));
  return true;
}

// The index is the bit number in both the presence byte and the value byte, so the order belongs
// to the record's layout.
const char* const kSwitchNames[8] = {"RepPreFetchFlag", "IOSortFlag",     "InsertLRU",        "DynamicShare",
                                     "ReadLoadByPass",  "WriteLoadByPass", "LargeWriteByPass", "IOCoal"};
// The index is the bit number in the parameter presence word. Entries 0 to 11 are one byte each;
// the last, entry 12, is four bytes wide.
const char* const kParameterNames[13] = {
    "CacheMaxDirty",         "CacheDemandFlushThr", "CachePageSize",  "CacheReservedForInactive",
    "CacheAdditionalWrites", "CacheMinFlushStripe", "CacheBypassWriteIOSize", "IOLimitSataHdd",
    "IOLimitSataSsd",        "IOLimitSasHdd",       "IOLimitSasSsd",  "R1SeqReadLowQDThreshold",
    "R1SeqDetectionThreshold"};

// Offsets in the performance-mode record.
constexpr size_t kModeOffset = 2, kSwitchPresenceOffset = 8, kParameterPresenceOffset = 12, kSwitchValueOffset = 20,
                 kParameterOffset = 24, kWideParameterOffset = 36;
// Bit 12 marks the four-byte parameter. The twelve narrow ones fill bytes 24 to 35, so it starts
// at 24 + 12 = 36, which is kWideParameterOffset.
constexpr int kWideParameter = 12;

// Puts the number together byte by byte, so neither the host's byte order nor the alignment of the
// pointer matters. Bytes 01 10 00 00 give 0x1001, that is bits 0 and 12.
uint32_t littleEndian32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

_REZIF_Return RezifExGetFeatureList(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) return REZIF_INVALID_PARAM;
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  std::vector<CIMInstance> instances;
  // The keys must select exactly one instance; none or several are refused, since the answer
  // describes a single controller.
  if (cache == nullptr || cache->getRepositoryObject(QEL_OBJ_CONTROLLER, "", keys, false, instances) != 0 ||
      instances.size() != 1) {
    return REZIF_INVALID_OBJECT_REF;
  }
  CIMInstance& controller = instances.front();
  for (const Limit& limit : kLimits) {
    if (!appendLimit(controller, limit, out)) return REZIF_INVALID_PARAM;
  }
  const CIMProperty* names = controller.getPropertyByName("CSfeatPropNames");
  if (names == nullptr || names->getType() != PDT_STRING_ARRAY) return REZIF_INVALID_PARAM;
  out.addArgument(CIMProperty("FeatNames", CIMValue<std::string>(names->stringValue().m_data, false, false), false,
                              PDT_STRING_ARRAY, false));
  const CIMProperty* values = controller.getPropertyByName("CSfeatPropValues");
  // Clients pair the two lists by index, so lists of different length are refused. "FeatNames" has
  // already been added by then and stays in the out-arguments.
  if (values == nullptr || values->getType() != PDT_UINT32_ARRAY ||
      values->uint32Value().m_data.size() != names->stringValue().m_data.size()) {
    return REZIF_INVALID_PARAM;
  }
  out.addArgument(CIMProperty("FeatValues", CIMValue<unsigned int>(values->uint32Value().m_data, false, false), false,
                              PDT_UINT32_ARRAY, false));
  return REZIF_SUCCESS;
}

// Splits at the first underscore. "0_max" gives controller 0 and mode 31, as the words are
// compared without regard to case, and "2_7" gives controller 2 and mode 7. The outputs are
// written only at the end, so a false answer leaves them as they were.
bool parsePerfModeKey(const std::string& text, uint16_t& controller, uint8_t& mode) {
  const size_t separator = text.find('_');
  if (separator == std::string::npos) return false;
  uint64_t number = 0;
  // The upper bound makes the later cast to uint16_t lossless; UINT8_MAX does the same for the
  // mode.
  if (!parseDecimal(text.substr(0, separator), UINT16_MAX, number)) return false;
  const std::string modeText = text.substr(separator + 1);
  uint64_t modeNumber = 0;
  if (strcasecmp(modeText.c_str(), "MIN") == 0) {
    modeNumber = kModeMin;
  } else if (strcasecmp(modeText.c_str(), "MAX") == 0) {
    modeNumber = kModeMax;
  } else if (!parseDecimal(modeText, UINT8_MAX, modeNumber)) {
    return false;
  }
  controller = static_cast<uint16_t>(number);
  mode = static_cast<uint8_t>(modeNumber);
  return true;
}

void appendPerfModeArguments(const PERF_MODE_PARAMS& params, CIMMethodParam& out) {
  const unsigned char* bytes = params.bytes;
  const uint8_t mode = bytes[kModeOffset];
  // The longest text is a three-digit number such as "255" with its terminator, four of the eight
  // bytes.
  char modeText[8];
  if (mode == kModeMin) {
    std::snprintf(modeText, sizeof modeText, "MIN");
  } else if (mode == kModeMax) {
    std::snprintf(modeText, sizeof modeText, "MAX");
  } else {
    std::snprintf(modeText, sizeof modeText, "%d", mode);
  }
  out.addArgument(CIMProperty("PerfMode", CIMValue<std::string>(std::string(modeText), false, false), true,
                              PDT_STRING, false));
  const uint8_t switches = bytes[kSwitchPresenceOffset];
  const uint8_t switchValues = bytes[kSwitchValueOffset];
  for (int bit = 0; bit < 8; ++bit) {
    // The shift binds tighter than the mask, so this tests one bit. With presence 0x05 and values
    // 0x04, bit 0 yields RepPreFetchFlag as false, bit 2 yields InsertLRU as true, and the other
    // switches are left out.
    if ((switches >> bit & 1) == 0) continue;
    out.addArgument(CIMProperty(kSwitchNames[bit], CIMValue<bool>((switchValues >> bit & 1) != 0, false, false), false,
                                PDT_BOOLEAN, false));
  }
  const uint32_t parameters = littleEndian32(bytes + kParameterPresenceOffset);
  // Stops before the wide parameter, which is read differently below. A presence word of 0x1001
  // adds CacheMaxDirty from byte 24 here and R1SeqDetectionThreshold from bytes 36 to 39
  // afterwards.
  for (int bit = 0; bit < kWideParameter; ++bit) {
    if ((parameters >> bit & 1) == 0) continue;
    out.addArgument(CIMProperty(kParameterNames[bit], CIMValue<unsigned char>(bytes[kParameterOffset + bit], false, false),
                                false, PDT_UINT8, false));
  }
  if ((parameters >> kWideParameter & 1) != 0) {
    out.addArgument(CIMProperty(kParameterNames[kWideParameter],
                                CIMValue<unsigned int>(littleEndian32(bytes + kWideParameterOffset), false, false),
                                false, PDT_UINT32, false));
  }
}

_REZIF_Return RezifExGetPerfModeParams(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  uint16_t controller = 0;
  uint8_t mode = 0;
  std::string key;
  const _REZIF_Return read = readKeyText(path, "PerfMode", key);
  if (read != REZIF_SUCCESS) return read;
  if (!parsePerfModeKey(key, controller, mode)) return REZIF_INVALID_PARAM;
  // Zeroed before the call, and turned into out-arguments only after success, so a failed call
  // adds none.
  PERF_MODE_PARAMS params{};
  STORLIB_NS::Ret ret;
  const unsigned int result = rezifGetPerfModeParams(controller, STORLIB_NS::EnumPerformanceMode(mode), params, ret);
  if (result == REZIF_SUCCESS) appendPerfModeArguments(params, out);
  return static_cast<_REZIF_Return>(result);
}

ACCESS_NAMESPACE_END
