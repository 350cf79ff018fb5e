// The states and counts of the fans and power supplies of SAF-TE and SES-2
// enclosures, live or stored in the snapshot.
#include <cstring>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

CIM_NAMESPACE_BEGIN

namespace {

constexpr int kWorking = 1;
constexpr int kFailed = 2;
constexpr int kNotInstalled = 3;
constexpr int kLastItem = 31;

// Tells an enclosure read from the snapshot from a live one. The getters below read through the
// returned pointer when it is set and through the plain Enclosure otherwise.
NRMEnclosure* storedEnclosure(STORLIB_NS::Enclosure* enclosure) {
  return enclosure->isInstanceOf("NRMEnclosure") ? static_cast<NRMEnclosure*>(enclosure) : nullptr;
}

// Item i of count items: not installed past the count, else the raw status
// mapped by the failed and absent codes.
int itemState(unsigned short count, int i, unsigned char raw, unsigned char failed, unsigned char absent) {
  // The count is tested before the raw status, so a leftover status past the end is ignored: with
  // two fans, item 2 is not installed whatever its raw value says.
  if (count <= i) return kNotInstalled;
  if (raw == failed) return kFailed;
  if (raw == absent) return kNotInstalled;
  return kWorking;
}

}  // namespace

// Codes other than 2, 4 and 5 count as working, so an unexpected code raises no failure.
int BaseRaidMonitor::getFanStatus(int sesStatus) {
  if (sesStatus == 2 || sesStatus == 4) return kFailed;
  if (sesStatus == 5) return kNotInstalled;
  return kWorking;
}

int BaseRaidMonitor::getPowerSupplyStatus(int sesStatus) { return getFanStatus(sesStatus); }

unsigned short BaseRaidMonitor::getFanCount(STORLIB_NS::Enclosure* enclosure) {
  if (enclosure == nullptr) return 0;
  NRMEnclosure* stored = storedEnclosure(enclosure);
  return stored != nullptr ? stored->getFanCount() : enclosure->getFanCount();
}

unsigned short BaseRaidMonitor::getPowerSupplyCount(STORLIB_NS::Enclosure* enclosure) {
  if (enclosure == nullptr) return 0;
  NRMEnclosure* stored = storedEnclosure(enclosure);
  return stored != nullptr ? stored->getPowerSupplyCount() : enclosure->getPowerSupplyCount();
}

int BaseRaidMonitor::getFanStatus(STORLIB_NS::Enclosure* enclosure, int i) {
  // Indexes above 31 are answered here, before the enclosure's getter is called with them.
  if (enclosure == nullptr || i > kLastItem) return kNotInstalled;
  const auto item = static_cast<unsigned short>(i);
  NRMEnclosure* stored = storedEnclosure(enclosure);
  const unsigned char raw = stored != nullptr ? stored->getFanStatus(item) : enclosure->getFanStatus(item);
  // Fans and power supplies use different raw codes: 1 is failed and 2 absent for a fan, 0x10 and
  // 0x20 for a power supply. Swapping the pairs would make a failed item read as working.
  return itemState(getFanCount(enclosure), i, raw, 1, 2);
}

int BaseRaidMonitor::getPowerSupplyStatus(STORLIB_NS::Enclosure* enclosure, int i) {
  if (enclosure == nullptr || i > kLastItem) return kNotInstalled;
  const auto item = static_cast<unsigned short>(i);
  NRMEnclosure* stored = storedEnclosure(enclosure);
  const unsigned char raw = stored != nullptr ? stored->getPowerSupplyStatus(item) : enclosure->getPowerSupplyStatus(item);
  return itemState(getPowerSupplyCount(enclosure), i, raw, 0x10, 0x20);
}

bool BaseRaidMonitor::isSafteDataValid(STORLIB_NS::Enclosure* enclosure) {
  if (enclosure == nullptr) return false;
  NRMEnclosure* stored = storedEnclosure(enclosure);
  // A stored enclosure answers from the flag kept in its own field, a live one through its method.
  return stored != nullptr ? stored->nrmSafteDataValid : enclosure->isSafteDataValid();
}

// Finds an element's counterpart by type and descriptor text, since pointers from two trees cannot
// match. The first match wins when descriptors repeat, and an element without a descriptor finds
// none. The list must hold SESElement objects or nulls, because the cast below does not test the
// class.
STORLIB_NS::SESElement* BaseRaidMonitor::getSESElement(std::vector<STORLIB_NS::RaidObject*> elements,
                                                       STORLIB_NS::SESElement* wanted) {
  if (wanted == nullptr) return nullptr;
  const char* wantedText = wanted->getDescriptor();
  for (STORLIB_NS::RaidObject* object : elements) {
    if (object == nullptr) continue;
    auto* element = static_cast<STORLIB_NS::SESElement*>(object);
    const char* text = element->getDescriptor();
    if (element->getType() == wanted->getType() && text != nullptr && wantedText != nullptr &&
        std::strcmp(text, wantedText) == 0)
      return element;
  }
  return nullptr;
}

CIM_NAMESPACE_END
