/*
 * Fills a snapshot enclosure from a live one or from the file and answers SAF-TE questions from
 * the stored values. Both build paths pass configuration and status through holdConfig and
 * holdStatus, which keep one object as a member and add a second one as a child. The flag
 * nrmSafteDataValid goes up only when both halves are present. The getters check it before they
 * touch the members, so an enclosure with just one half answers as if it had none.
 */
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"

#include <cstring>
#include <memory>

#include "CIM_Providers/monitor/snapshot/NRMSafteConfig.h"
#include "CIM_Providers/monitor/snapshot/NRMSafteStatus.h"
#include "CIM_Providers/monitor/snapshot/SnapshotDevice.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

namespace {

// Answer of both slot look-ups when no valid status is stored; it is the largest 32-bit signed
// value, so callers must test for it before using the result as a slot or an ID.
constexpr int kNoStoredSlot = 0x7fffffff;

}  // namespace

NRMEnclosure::NRMEnclosure(STORLIB_NS::Adapter* owner, STORLIB_NS::Channel* on) {
  setAdapter(owner);
  setChannel(on);
  // This is the base's flag; the getters here depend on nrmSafteDataValid instead.
  safteDataValid = false;
}

// The held objects are duplicated, not shared, since each enclosure deletes its own in the
// destructor. When the source is not valid, both pointers keep their null defaults from the class.
NRMEnclosure::NRMEnclosure(const NRMEnclosure& other) : Enclosure(other), nrmSafteDataValid(other.nrmSafteDataValid) {
  // Attribute lists of a tree read from file point into the builder's text, so the copy drops its
  // list and does not depend on that text.
  attributeList.RemoveAll();
  if (!nrmSafteDataValid) return;
  if (other.safteConfig != nullptr) safteConfig = new NRMSafteConfig(*other.safteConfig);
  if (other.safteStatus != nullptr) safteStatus = new NRMSafteStatus(*other.safteStatus);
}

NRMEnclosure::~NRMEnclosure() {
  delete safteConfig;
  delete safteStatus;
}

bool NRMEnclosure::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMEnclosure") == 0) return true;
  return Enclosure::isInstanceOf(name);
}

const char* NRMEnclosure::serializedName() const { return "Enclosure"; }

void NRMEnclosure::writeTo(STORLIB_NS::Writer* writer) const {
  Enclosure::writeTo(writer);
  writer->writeBool("nrmSafteDataValid", nrmSafteDataValid);
}

// The held copy replaces the earlier one; the file's copy is a child.
void NRMEnclosure::holdConfig(NRMSafteConfig* config) {
  delete safteConfig;
  safteConfig = config;
  auto* child = new NRMSafteConfig();
  child->build(config);
  addChild(child);
}

void NRMEnclosure::holdStatus(NRMSafteStatus* status) {
  delete safteStatus;
  safteStatus = status;
  auto* child = new NRMSafteStatus();
  child->build(status);
  addChild(child);
}

void NRMEnclosure::build(STORLIB_NS::Enclosure* live) {
  if (live == nullptr) return;
  snapshot::copyDeviceFields(*this, *live);
  // Without valid live data neither half is copied, and only the device fields are taken over.
  if (live->isSafteDataValid()) {
    if (live->getSafteConfig() != nullptr) {
      auto* config = new NRMSafteConfig();
      config->build(live->getSafteConfig());
      holdConfig(config);
    }
    if (live->getSafteStatus() != nullptr) {
      auto* status = new NRMSafteStatus();
      status->build(live->getSafteStatus());
      holdStatus(status);
    }
  }
  // Tests the members themselves, so a half held from an earlier call counts as well. The parser
  // overload instead requires both halves from the element it has just read.
  if (safteConfig != nullptr && safteStatus != nullptr) nrmSafteDataValid = true;
}

void NRMEnclosure::build(STORLIB_NS::SimpleXmlParser& parser) {
  bool configRead = false;
  bool statusRead = false;
  snapshot::readElement(parser, "Enclosure", *this, {"deviceID"}, [&](STORLIB_NS::SimpleXmlParser& p) {
    if (std::strcmp(p.elementName, "SafteConfig") == 0) {
      // The unique_ptr frees the half-read object if the parser throws; ownership passes to
      // holdConfig only after a complete read.
      auto config = std::make_unique<NRMSafteConfig>();
      config->build(p);
      holdConfig(config.release());
      configRead = true;
      return true;
    }
    if (std::strcmp(p.elementName, "SafteStatus") == 0) {
      auto status = std::make_unique<NRMSafteStatus>();
      status->build(p);
      holdStatus(status.release());
      statusRead = true;
      return true;
    }
    return false;
  });
  snapshot::takeDeviceAttributes(*this);
  if (configRead && statusRead) nrmSafteDataValid = true;
}

uint16_t NRMEnclosure::getFanCount() const {
  // The pointer is tested besides the flag because both are public members and can be set
  // independently.
  return nrmSafteDataValid && safteConfig != nullptr ? safteConfig->fanCount : 0;
}

uint16_t NRMEnclosure::getPowerSupplyCount() const {
  return nrmSafteDataValid && safteConfig != nullptr ? safteConfig->powerSupplyCount : 0;
}

uint8_t NRMEnclosure::getFanStatus(unsigned short i) const {
  // Valid indexes are 0 to 31; index 32 already gets kNoStatus without reaching the stored status.
  if (!nrmSafteDataValid || safteStatus == nullptr || i > 31) return NRMSafteStatus::kNoStatus;
  return safteStatus->getFanStatus(i);
}

uint8_t NRMEnclosure::getPowerSupplyStatus(unsigned short i) const {
  if (!nrmSafteDataValid || safteStatus == nullptr || i > 31) return NRMSafteStatus::kNoStatus;
  return safteStatus->getPowerSupplyStatus(i);
}

bool NRMEnclosure::isTempOutOfRange() const {
  return nrmSafteDataValid && safteStatus != nullptr && safteStatus->isTempOutOfRange();
}

int NRMEnclosure::getSlotNumberFromDeviceID(int id) const {
  // An enclosure without valid status answers with the marker for each ID; otherwise the stored
  // status does the look-up.
  if (!nrmSafteDataValid || safteStatus == nullptr) return kNoStoredSlot;
  return safteStatus->getSlotNumberFromDeviceID(id);
}

int NRMEnclosure::getDeviceIDFromSlotNumber(int slot) const {
  if (!nrmSafteDataValid || safteStatus == nullptr) return kNoStoredSlot;
  return safteStatus->getDeviceIDFromSlotNumber(slot);
}

CIM_NAMESPACE_END
