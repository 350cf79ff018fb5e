/*
 * Decodes a SAF-TE status page into fixed arrays and single bytes, and writes them out as numbered
 * values. The page carries no layout of its own: the position of each field follows from the
 * counts in the SafteConfig, so the same configuration that describes the enclosure must be passed
 * with its page. A count of -1 marks an object for which nothing has been decoded yet, and the
 * writing side relies on that mark.
 */
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"

#include <cstdio>
#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

// Lies outside both a slot index (0-63) and a byte value (0-255), so it cannot be mistaken for a
// real result.
const int kNone = 0x7FFFFFFF;

// How many entries of a kind are written: the decoded count, or all held
// while nothing was decoded; never more than held.
int writtenCount(int count, int held) {
  // clearFields() sets the counts to -1, so a fresh object writes all its default entries. With 32
  // held, a decoded count of 5 writes 5 and a count of 40 writes 32.
  if (count < 0) return held;
  return count < held ? count : held;
}

// The format must take exactly one int, the index. The longest name used here, such as
// "powerSupply31", fits well within the 32 characters.
void writeNumbered(Writer* writer, const char* format, const unsigned char* values, int count) {
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof(name), format, i);
    writer->writeInt(name, values[i]);
  }
}

}  // namespace

SafteStatus::SafteStatus() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteStatus::SafteStatus()");
  clearFields();
}

// The base is default-constructed, so only the decoded fields are taken from the other object.
SafteStatus::SafteStatus(SafteStatus& other) : RaidObject() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteStatus::SafteStatus(SafteStatus &)");
  std::memcpy(fanStatus, other.fanStatus, sizeof(fanStatus));
  std::memcpy(powerSupplyStatus, other.powerSupplyStatus, sizeof(powerSupplyStatus));
  std::memcpy(slotDeviceID, other.slotDeviceID, sizeof(slotDeviceID));
  doorLock = other.doorLock;
  speaker = other.speaker;
  std::memcpy(temperature, other.temperature, sizeof(temperature));
  tempFlags1 = other.tempFlags1;
  tempFlags2 = other.tempFlags2;
  fanCount = other.fanCount;
  powerSupplyCount = other.powerSupplyCount;
  slotCount = other.slotCount;
  tempSensorCount = other.tempSensorCount;
}

SafteStatus::~SafteStatus() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteStatus::~SafteStatus()");
}

bool SafteStatus::isInstanceOf(const char* name) const {
  if (isClassName(name, "SafteStatus")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* SafteStatus::typeName() const { return "SafteStatus"; }
const char* SafteStatus::serializedName() const { return "SafteStatus"; }

void SafteStatus::clearFields() {
  std::memset(fanStatus, 0x80, sizeof(fanStatus));
  std::memset(powerSupplyStatus, 0x80, sizeof(powerSupplyStatus));
  std::memset(slotDeviceID, 0xFF, sizeof(slotDeviceID));
  doorLock = 0x80;
  speaker = 0;
  std::memset(temperature, 0, sizeof(temperature));
  tempFlags1 = 0;
  tempFlags2 = 0;
  // The counts must be negative, not 0: a 0 would mean a decoded page without such entries, and
  // writeTo() would then leave them out.
  fanCount = -1;
  powerSupplyCount = -1;
  slotCount = -1;
  tempSensorCount = -1;
}

void SafteStatus::initFieldsFromData(SafteConfig* config, const char* page, unsigned long length) {
  // Without a configuration the offsets are unknown, so the earlier contents stay untouched. A
  // null page, by contrast, is decoded as all zeros.
  if (config == nullptr) return;
  if (page == nullptr) length = 0;
  auto byteAt = [page, length](unsigned long offset) -> unsigned char {
    return offset < length ? static_cast<unsigned char>(page[offset]) : 0;
  };
  const unsigned long fans = config->getFanCount();
  const unsigned long supplies = config->getPowerSupplyCount();
  const unsigned long slots = config->getDeviceSlotCount();
  const unsigned long sensors = config->getTempSensorCount();

  // The offset runs through the whole page. With 2 fans, 1 supply, 4 slots and 1 sensor, the fans
  // are at 0-1, the supply at 2, the slots at 3-6, the door lock at 7, the speaker at 8, the
  // temperature at 9 and the flags at 10 and 11.
  unsigned long at = 0;
  for (unsigned long i = 0; i < fans; ++i, ++at) {
    // The offset advances even for entries that do not fit the array. With 40 fans the last 8 are
    // dropped, yet the supplies are still read from offset 40.
    if (i < kFans) fanStatus[i] = byteAt(at);
  }
  for (unsigned long i = 0; i < supplies; ++i, ++at) {
    if (i < kPowerSupplies) powerSupplyStatus[i] = byteAt(at);
  }
  for (unsigned long i = 0; i < slots; ++i, ++at) {
    if (i < kSlots) slotDeviceID[i] = byteAt(at);
  }
  doorLock = byteAt(at++);
  speaker = byteAt(at++);
  for (unsigned long i = 0; i < sensors; ++i, ++at) {
    if (i < kTempSensors) temperature[i] = byteAt(at);
  }
  tempFlags1 = byteAt(at++);
  tempFlags2 = byteAt(at);
  // The counts are kept as configured, even above the array sizes, so code that indexes by them
  // must clamp as writtenCount() does.
  fanCount = static_cast<int>(fans);
  powerSupplyCount = static_cast<int>(supplies);
  slotCount = static_cast<int>(slots);
  tempSensorCount = static_cast<int>(sensors);
}

int SafteStatus::getSlotNumberFromDeviceID(int id) const {
  // Searches all 64 entries, not just slotCount. Entries that were never decoded hold 0xFF and so
  // match an id of 255.
  for (int i = 0; i < kSlots; ++i) {
    if (slotDeviceID[i] == id) return i;
  }
  return kNone;
}

int SafteStatus::getDeviceIDFromSlotNumber(int slot) const {
  if (slot < 0 || slot >= kSlots) return kNone;
  return slotDeviceID[slot];
}

void SafteStatus::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writeNumbered(writer, "fan%d", fanStatus, writtenCount(fanCount, kFans));
  writeNumbered(writer, "powerSupply%d", powerSupplyStatus, writtenCount(powerSupplyCount, kPowerSupplies));
  writeNumbered(writer, "slot%d", slotDeviceID, writtenCount(slotCount, kSlots));
  writer->writeInt("doorLock", doorLock);
  writer->writeInt("speaker", speaker);
  writeNumbered(writer, "tempSensor%d", temperature, writtenCount(tempSensorCount, kTempSensors));
  writer->writeInt("tempFlags1", tempFlags1);
  writer->writeInt("tempFlags2", tempFlags2);
}

STOR_NAMESPACE_END
