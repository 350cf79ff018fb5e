/*
 * Writes a drive's SMART table as XML, reading the entries by the rules of the drive's dialect.
 * smartDialectOf picks the dialect from the drive's strings, rulesOf turns it into a name map, a
 * raw value decoder and the ids that carry wear and writes, and writeSmartAttributeTable walks the
 * entries with them. Dialects with longevity also gather hours, life and writes during the walk,
 * for one closing estimate element. The adapter's name maps must be filled beforehand, or
 * attributes are written as unknown.
 */
#include "RaidModel/Implementation/Qel/Stats/QelSmartAttributeTable.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// Entries are 12 bytes long from offset 2, with the id at byte 0, current and worst values at 3
// and 4, and the raw value at 5 to 10.
constexpr size_t kTableStart = 2, kEntrySize = 12;
constexpr unsigned char kPowerOnHours = 0x09;
constexpr unsigned long kWearOutThreshold = 10;
// The write attributes count 32 MiB units.
constexpr double kGiBPerWriteUnit = 33554432.0 / 1073741824.0;

using RawDecoder = void (*)(unsigned long long&, unsigned char);

// An id byte is 0 to 255, so -1 in either attribute field can never match an entry.
struct DialectRules {
  std::map<std::string, const char*> QelAdapter::*names;
  RawDecoder decode;
  int wearAttribute;   // -1: none
  int writeAttribute;  // -1: none
  bool longevity;
};

const DialectRules& rulesOf(SmartDialect d) {
  static const DialectRules intel{&QelAdapter::attrNameMap, QelAdapter::getGenericSmartRawValue, 0xE9, 0xE1, true};
  static const DialectRules zo{&QelAdapter::attrNameMapZO, QelAdapter::getGenericSmartRawValue, 0xAD, 0xAD, true};
  static const DialectRules ocz{&QelAdapter::attrNameMapOCZ, QelAdapter::getGenericSmartRawValue, 0xE7, 0xE7, true};
  static const DialectRules toshiba{&QelAdapter::attrNameMapToshiba, QelAdapter::getToshibaSSDRawValue, -1, -1, false};
  static const DialectRules sandForce{&QelAdapter::attrNameMapSandForce, QelAdapter::getSandForceSSDRawValue, -1, -1,
                                      false};
  static const DialectRules samsung{&QelAdapter::attrNameMapSamsung, QelAdapter::getSamsungSSDRawValue, -1, -1, false};
  static const DialectRules generic{&QelAdapter::attrNameMap, QelAdapter::getGenericSmartRawValue, -1, -1, false};
  switch (d) {
    case SmartDialect::Intel:
      return intel;
    case SmartDialect::Zo:
      return zo;
    case SmartDialect::OCZ:
      return ocz;
    case SmartDialect::Toshiba:
      return toshiba;
    case SmartDialect::SandForce:
      return sandForce;
    case SmartDialect::Samsung:
      return samsung;
    case SmartDialect::Generic:
      return generic;
  }
  return generic;
}

bool contains(const char* text, const char* part) { return strstr(text, part) != nullptr; }

}  // namespace

// The first matching test wins, so an INTEL drive with ZOG firmware is Intel. Matching is case
// sensitive, and spinning drives are Generic whatever their strings.
SmartDialect smartDialectOf(const QelHardDrive& d) {
  if (!d.nonSpinning) return SmartDialect::Generic;
  const char* vendor = d.getVendor();
  const char* model = d.getModel();
  if (strcmp(vendor, "INTEL") == 0) return SmartDialect::Intel;
  if (contains(d.getFirmwareLevel(), "ZOG")) return SmartDialect::Zo;
  if (contains(model, "OCZ") || contains(model, "D2CSTK") || contains(model, "D2RSTK")) return SmartDialect::OCZ;
  if (contains(model, "THNSNJ") || contains(model, "THNSFJ")) return SmartDialect::Toshiba;
  if (contains(model, "SKC300") || contains(model, "SE100") || contains(model, "SE50")) return SmartDialect::SandForce;
  if (contains(model, "MZ7WD") || contains(model, "MZ7GE") || contains(model, "Samsung SSD") ||
      contains(vendor, "Samsung")) {
    return SmartDialect::Samsung;
  }
  return SmartDialect::Generic;
}

namespace {

unsigned long long rawOf(const unsigned char* entry) {
  unsigned long long raw = 0;
  // Byte 10 is the most significant: 0x34 at byte 5 and 0x12 at byte 6, with zeros above, give
  // 0x1234, or 4660.
  for (int i = 10; i >= 5; --i) raw = (raw << 8) | entry[i];
  return raw;
}

std::string attributeId(unsigned char id) {
  char text[8];
  snprintf(text, sizeof text, "0x%02X", id);
  return text;
}

// Power-on hours, life and write total of one drive.
struct Longevity {
  double powerOnHours = 0;
  double life = 0;
  double writeTotal = 0;
};

void writeLongevity(XMLWriter& w, const Longevity& l) {
  const double life = l.life;
  // Scales the use so far by life left over life used: 1000 hours at life 90 give 1000 * 90 / 10 =
  // 9000. Life 100 would divide by zero, so it takes the fixed factor 100.
  const double byHours = life == 100 ? l.powerOnHours * 100 : l.powerOnHours * life / (100 - life);
  const double byWrites = life == 100 ? l.writeTotal * 100 : life * l.writeTotal / (100 - life);
  w.writeRawString("<CalculatedLongevity");
  w.writeDouble("powerOnHoursBased", byHours);
  w.writeDouble("futureWritesBased", byWrites);
  w.writeRawString(" />\n");
}

}  // namespace

void writeSmartAttributeTable(QelAdapter& adapter, QelHardDrive* drive, SmartDialect dialect,
                              const unsigned char* table, size_t size, XMLWriter& w) {
  const DialectRules& rules = rulesOf(dialect);
  const std::map<std::string, const char*>& names = adapter.*(rules.names);
  Longevity l;
  // A size of 26 holds two entries, at 2 and 14. A partial tail is not read, and a null table
  // gives no attributes.
  for (size_t at = kTableStart; table != nullptr && at + kEntrySize <= size; at += kEntrySize) {
    const unsigned char* entry = table + at;
    const unsigned char id = entry[0];
    if (id == 0) break;
    unsigned long long raw = rawOf(entry);
    // Taken before the wear branch below, since Zo and OCZ use one id for both, and from the
    // undecoded value. A raw value of 3200 is 100 GiB.
    if (id == rules.writeAttribute) l.writeTotal = static_cast<double>(raw) * kGiBPerWriteUnit;
    const std::string idText = attributeId(id);
    auto name = names.find(idText);
    w.writeRawString("<Attribute");
    w.writeString("id", idText.c_str());
    w.writeString("name", name != names.end() ? name->second : "Unknown Attribute");
    w.writeInt("normalizedCurrent", entry[3]);
    w.writeInt("normalizedWorst", entry[4]);
    if (id == rules.wearAttribute) {
      w.writeDouble("rawValue", l.writeTotal);
    } else {
      rules.decode(raw, id);
      w.writeU64("rawValue", raw);
    }
    w.writeRawString(" />\n");
    if (!rules.longevity) continue;
    // raw has been through the decoder here, because no dialect uses 0x09 as its wear attribute.
    if (id == kPowerOnHours) l.powerOnHours = static_cast<double>(raw);
    if (id != rules.wearAttribute) continue;
    l.life = entry[3];
    // The controller is told where the drive keeps its wear level; a refusal
    // changes nothing here.
    if (drive != nullptr && (dialect == SmartDialect::Intel || dialect == SmartDialect::Zo)) {
      drive->SetWearOutParams(drive->getAddr2().deviceID, id, kWearOutThreshold);
    }
  }
  if (rules.longevity) writeLongevity(w, l);
}

STOR_NAMESPACE_END
