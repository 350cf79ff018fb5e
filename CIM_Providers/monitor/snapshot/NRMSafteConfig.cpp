/*
 * Stores three 16-bit counts: fans, power supplies and device slots. They can come from a live
 * SafteConfig, from another snapshot node or from a "SafteConfig" element, and writeTo puts them
 * out under the same attribute names that the XML form of build reads. A null source leaves the
 * counts unchanged.
 */
#include "CIM_Providers/monitor/snapshot/NRMSafteConfig.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

NRMSafteConfig::NRMSafteConfig() = default;

NRMSafteConfig::NRMSafteConfig(const NRMSafteConfig& other)
    : RaidObject(), fanCount(other.fanCount), powerSupplyCount(other.powerSupplyCount), slotCount(other.slotCount) {}

NRMSafteConfig::~NRMSafteConfig() = default;

bool NRMSafteConfig::isInstanceOf(const char* name) const {
  return name != nullptr && std::strcmp(name, "NRMSafteConfig") == 0;
}

const char* NRMSafteConfig::serializedName() const { return "SafteConfig"; }

void NRMSafteConfig::writeTo(STORLIB_NS::Writer* writer) const {
  writer->writeInt("fanCount", fanCount);
  writer->writeInt("powerSupplyCount", powerSupplyCount);
  writer->writeInt("slotCount", slotCount);
}

void NRMSafteConfig::build(STORLIB_NS::SafteConfig* live) {
  if (live == nullptr) return;
  fanCount = live->getFanCount();
  powerSupplyCount = live->getPowerSupplyCount();
  slotCount = live->getDeviceSlotCount();
}

void NRMSafteConfig::build(NRMSafteConfig* other) {
  if (other == nullptr) return;
  fanCount = other->fanCount;
  powerSupplyCount = other->powerSupplyCount;
  slotCount = other->slotCount;
}

void NRMSafteConfig::build(STORLIB_NS::SimpleXmlParser& parser) {
  // No address attributes and no child reader are passed: the element is read for its plain
  // attributes alone.
  snapshot::readElement(parser, "SafteConfig", *this, {}, nullptr);
  // The cast keeps the low 16 bits, so 65535 is the largest count that survives and 65536 would
  // become 0.
  fanCount = static_cast<uint16_t>(attributeList.GetLong("fanCount"));
  powerSupplyCount = static_cast<uint16_t>(attributeList.GetLong("powerSupplyCount"));
  slotCount = static_cast<uint16_t>(attributeList.GetLong("slotCount"));
}

void NRMSafteConfig::clearFields() { fanCount = powerSupplyCount = slotCount = 0; }

CIM_NAMESPACE_END
