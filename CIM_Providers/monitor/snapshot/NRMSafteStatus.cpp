/*
 * Keeps the status bytes of a SAF-TE enclosure in fixed arrays and answers lookups on them. One
 * helper, forEachStatusByte, pairs each byte with its attribute name and serves both writing and
 * reading, so the two cannot drift apart. The other sources, a live SafteStatus or another node,
 * are copied array by array. Lookups check their index and return a marker value when there is
 * nothing to report.
 */
#include "CIM_Providers/monitor/snapshot/NRMSafteStatus.h"

#include <cstdio>
#include <cstring>

#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

namespace {

// Lies far above 255, so it cannot be confused with a device number held in a byte or with a slot
// number.
constexpr int kNoSlotOrDevice = 0x7fffffff;

// The attribute names of the status bytes, in the order they are written.
template <typename Visit>
void forEachStatusByte(Visit visit, uint8_t* fans, uint8_t* supplies, uint8_t* slots, uint8_t& flags1,
                       uint8_t& flags2) {
  // Reused for each numbered name, so a visitor must not keep the pointer. The longest name,
  // "powerSupply31", takes 14 bytes with its terminator.
  char name[32];
  for (int i = 0; i < NRMSafteStatus::kFans; ++i) {
    std::snprintf(name, sizeof(name), "fan%d", i);
    visit(name, fans[i]);
  }
  for (int i = 0; i < NRMSafteStatus::kPowerSupplies; ++i) {
    std::snprintf(name, sizeof(name), "powerSupply%d", i);
    visit(name, supplies[i]);
  }
  for (int i = 0; i < NRMSafteStatus::kSlots; ++i) {
    std::snprintf(name, sizeof(name), "slot%d", i);
    visit(name, slots[i]);
  }
  visit("tempFlags1", flags1);
  visit("tempFlags2", flags2);
}

}  // namespace

NRMSafteStatus::NRMSafteStatus() { clearFields(); }

// The status arrays have no initial values of their own, so build must fill them completely, which
// it does for a source that is not null. The const_cast only picks the overload; the source is
// just read.
NRMSafteStatus::NRMSafteStatus(const NRMSafteStatus& other) : RaidObject() { build(const_cast<NRMSafteStatus*>(&other)); }

NRMSafteStatus::~NRMSafteStatus() = default;

bool NRMSafteStatus::isInstanceOf(const char* name) const {
  return name != nullptr && std::strcmp(name, "NRMSafteStatus") == 0;
}

const char* NRMSafteStatus::serializedName() const { return "SafteStatus"; }

void NRMSafteStatus::writeTo(STORLIB_NS::Writer* writer) const {
  // forEachStatusByte takes writable bytes because the XML form of build stores through them. The
  // visitor used here only reads, so the object stays unchanged.
  auto* self = const_cast<NRMSafteStatus*>(this);
  forEachStatusByte([writer](const char* name, uint8_t& byte) { writer->writeInt(name, byte); }, self->fanStatus,
                    self->powerSupplyStatus, self->slotDeviceID, self->tempFlags1, self->tempFlags2);
}

void NRMSafteStatus::build(STORLIB_NS::SafteStatus* live) {
  if (live == nullptr) return;
  // The sizes come from this class's arrays, so the live arrays must be at least as long.
  std::memcpy(fanStatus, live->fanStatus, sizeof(fanStatus));
  std::memcpy(powerSupplyStatus, live->powerSupplyStatus, sizeof(powerSupplyStatus));
  std::memcpy(slotDeviceID, live->slotDeviceID, sizeof(slotDeviceID));
  tempFlags1 = live->tempFlags1;
  tempFlags2 = live->tempFlags2;
}

void NRMSafteStatus::build(NRMSafteStatus* other) {
  if (other == nullptr) return;
  std::memcpy(fanStatus, other->fanStatus, sizeof(fanStatus));
  std::memcpy(powerSupplyStatus, other->powerSupplyStatus, sizeof(powerSupplyStatus));
  std::memcpy(slotDeviceID, other->slotDeviceID, sizeof(slotDeviceID));
  tempFlags1 = other->tempFlags1;
  tempFlags2 = other->tempFlags2;
}

void NRMSafteStatus::build(STORLIB_NS::SimpleXmlParser& parser) {
  snapshot::readElement(parser, "SafteStatus", *this, {}, nullptr);
  // A missing byte reads as 0, not as the cleared value.
  forEachStatusByte([this](const char* name, uint8_t& byte) { byte = static_cast<uint8_t>(attributeList.GetLong(name)); },
                    fanStatus, powerSupplyStatus, slotDeviceID, tempFlags1, tempFlags2);
}

void NRMSafteStatus::clearFields() {
  // memset works here because each marker is a single byte: 128 goes into every fan and power
  // supply entry, 255 into every slot.
  std::memset(fanStatus, kNoStatus, sizeof(fanStatus));
  std::memset(powerSupplyStatus, kNoStatus, sizeof(powerSupplyStatus));
  std::memset(slotDeviceID, kNoDevice, sizeof(slotDeviceID));
  tempFlags1 = tempFlags2 = 0;
}

// The index is unsigned, so one comparison is enough: 31 reads the last fan, 32 gives 128.
uint8_t NRMSafteStatus::getFanStatus(unsigned short i) const { return i < kFans ? fanStatus[i] : kNoStatus; }

uint8_t NRMSafteStatus::getPowerSupplyStatus(unsigned short i) const {
  return i < kPowerSupplies ? powerSupplyStatus[i] : kNoStatus;
}

// Any bit set in either flag byte counts as an alarm.
bool NRMSafteStatus::isTempOutOfRange() const { return tempFlags1 != 0 || tempFlags2 != 0; }

int NRMSafteStatus::getSlotNumberFromDeviceID(int id) const {
  for (int slot = 0; slot < kSlots; ++slot) {
    // The byte is compared as an int from 0 to 255, so an id outside that range matches no slot.
    // Asking for 255 finds the first slot marked as empty.
    if (slotDeviceID[slot] == id) return slot;
  }
  return kNoSlotOrDevice;
}

int NRMSafteStatus::getDeviceIDFromSlotNumber(int slot) const {
  // The cast turns a negative slot into a huge number, so one test covers both ends: -1 becomes
  // 4294967295 and is refused. A valid but empty slot returns 255, not this marker.
  if (static_cast<unsigned int>(slot) >= static_cast<unsigned int>(kSlots)) return kNoSlotOrDevice;
  return slotDeviceID[slot];
}

CIM_NAMESPACE_END
