/*
 * Keeps a fixed array of integer flags and moves it to and from XML attributes. Writing takes its
 * names from FeatureStrings and skips zero flags, while both readers store through setFeature and
 * touch only flags whose attribute is present. The name lookup decides which flags can be
 * restored, and the slot-based reader relies on a table built to match it. Since absent attributes
 * change nothing, reading into a used object mixes old and new values; a new object starts from
 * zeros.
 */
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

bool isFlag(FeatureEnum f) { return f >= 0 && f < featMaxIndex; }

// Flags the reader never restores: written, but their attributes are not
// looked for. 13 and 40 are looked for under other names.
bool isRestored(int f) {
  // These flags are scattered over the enum and so are listed singly; the contiguous block is
  // handled by the comparison after the switch.
  switch (f) {
    case featRaid4:
    case featUltra160Scsi:
    case featUltra320Scsi:
    case featSATA150:
    case featDDFCoercion:
    case featDataScrubbing:
    case featAutoRebuild:
    case featFlashBios:
    case featDownDrive:
    case featMigrate:
    case featExpand:
    case featMorphRaid5ToRaid5EE:
    case featMorphRaid5EEToRaid5EE:
    case featMorphRaid6ToRaid5EE:
    case featMarkArrayBootable:
    case featReactivateArray:
    case featPersistentEventLog:
    case featMonitorArchive:
    case featForceOnline:
    case featNoBuild:
    case featFWRawBlink:
    case featQV3NRWBCSupported:
    case featSMPPassthrough:
    case featControllerLogExtract:
    case featCpldUpdate:
    case featSeepromUpdateFeature:
    case featUARTControlSupport:
    case feat4KSupport:
    case featPBSISupport:
      return false;
    default:
      break;
  }
  // Both ends of the block are excluded too: for f equal to featRaid6RS or
  // featMorphRaid60RSToSimpleVolume, neither comparison holds and the result is false. An
  // enumerator inserted between them becomes unrestored without any edit here.
  return f < featRaid6RS || f > featMorphRaid60RSToSimpleVolume;
}

// The attribute a flag is read from; null for a flag without a name.
const char* attributeName(int f) {
  if (f == featQuickInit) return "featBuildQuick";
  if (f == featCopyBack) return "featCopyback";
  const char* name = FeatureStrings[f];
  // The index is not checked here; restoredAttributeName checks the range first.
  return name[0] != '\0' ? name : nullptr;
}

}  // namespace

AdapterFeatures::AdapterFeatures() : flags() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "AdapterFeatures::AdapterFeatures()");
  setAll(0);
}

AdapterFeatures::AdapterFeatures(const AdapterFeatures& other) : RaidObject(other) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "AdapterFeatures::AdapterFeatures(const AdapterFeatures &)");
  std::memcpy(flags, other.flags, sizeof(flags));
}

AdapterFeatures::~AdapterFeatures() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "AdapterFeatures::~AdapterFeatures()");
}

bool AdapterFeatures::isInstanceOf(const char* name) const {
  if (isClassName(name, "AdapterFeatures")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* AdapterFeatures::typeName() const { return "AdapterFeatures"; }
const char* AdapterFeatures::serializedName() const { return "AdapterFeatures"; }

void AdapterFeatures::setFeature(FeatureEnum f, int value) {
  if (isFlag(f)) flags[f] = value;
}

int AdapterFeatures::getFeature(FeatureEnum f) const { return isFlag(f) ? flags[f] : 0; }

void AdapterFeatures::setAll(int value) {
  // Goes through the virtual setFeature, but during construction that call resolves to this
  // class's own version.
  for (int f = 0; f < featMaxIndex; ++f) setFeature(static_cast<FeatureEnum>(f), value);
}

// Value 196 has no name and is never written: an attribute without a name
// would make the element ill-formed.
void AdapterFeatures::writeTo(Writer* writer) const {
  for (int f = 0; f < featMaxIndex; ++f) {
    // Negative values count as present and are written as well.
    if (flags[f] != 0 && FeatureStrings[f][0] != '\0') writer->writeInt(FeatureStrings[f], flags[f]);
  }
}

const char* AdapterFeatures::restoredAttributeName(int f) {
  // The range test must come first, because isRestored answers true for a negative number and
  // attributeName would then index outside the table.
  if (f < 0 || f >= featMaxIndex || !isRestored(f)) return nullptr;
  return attributeName(f);
}

void AdapterFeatures::initFromXML(XmlAttributeList_C& attributes) {
  for (int f = 0; f < featMaxIndex; ++f) {
    const char* name = restoredAttributeName(f);
    if (name == nullptr || !attributes.Exists(name)) continue;
    // Keeps the low 32 bits as a signed value: with a 64-bit long, 4294967295 is stored as -1.
    setFeature(static_cast<FeatureEnum>(f), static_cast<int>(static_cast<uint32_t>(attributes.GetLong(name))));
  }
}

void AdapterFeatures::initFromValues(const XmlAttributeValues& values, const int* slotOfFlag) {
  for (int f = 0; f < featMaxIndex; ++f) {
    const int slot = slotOfFlag[f];
    // The sign is tested before the cast, since -1 as an unsigned int would be 4294967295. The
    // slot table needs featMaxIndex entries.
    if (slot < 0 || !values.has(static_cast<unsigned int>(slot))) continue;
    setFeature(static_cast<FeatureEnum>(f), static_cast<int>(static_cast<uint32_t>(values.asLong(slot))));
  }
}

STOR_NAMESPACE_END
