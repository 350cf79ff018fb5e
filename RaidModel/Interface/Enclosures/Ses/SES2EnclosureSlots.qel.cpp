// Enclosure identity and drive slot mapping: the key that names the physical
// enclosure, how the enclosure numbers its slots, and which slot holds each
// hard drive of the controller (matched by SAS address).
#include <cctype>
#include <cstring>
#include <string>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESEnclosureModels.h"
#include "RaidModel/Interface/Tree/UnsetField.h"

// Gives an enclosure its key and gives hard drives their slot numbers. The slot side works in two
// stages: determineSlotIDMethod() settles once which source the numbers come from and fills
// slotIDs, then setHardDriveLocationMap() reads the resulting flags while it pairs SAS elements
// with the controller's drives. The index lookups at the end use the same PHY address comparison
// but do not depend on that choice. Enclosures and drives are found through filtered views of the
// tree below the controller, so without a controller the key stays the logical ID and no drive is
// numbered.
STOR_NAMESPACE_BEGIN

namespace {

// Only the start of a descriptor is searched for the slot words.
const size_t kDescriptorSearchLength = 24;

// The decimal digits of text, read left to right, as one number.
unsigned long digitsOf(const std::string& text) {
  // Characters that are not digits are skipped and do not end the number, so separate groups join:
  // "Slot 01 B2" gives 12. Text without digits gives 0.
  unsigned long number = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  return number;
}

// True when the first 24 characters, lower-cased, name a slot; number is then
// formed from their digits.
bool slotNumberFromDescriptor(const std::string& descriptor, unsigned long& number) {
  std::string start = descriptor.substr(0, kDescriptorSearchLength);
  // The step through unsigned char is needed because std::tolower is undefined for negative
  // values, which a plain char above 0x7f can be.
  for (char& c : start) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The blank or '#' is part of each word: "Slot 07" matches and gives 7, "Slot07" does not. On
  // false, number is left untouched.
  if (start.find("slot ") == std::string::npos && start.find("bay ") == std::string::npos &&
      start.find("disk #") == std::string::npos)
    return false;
  number = digitsOf(start);
  return true;
}

bool sameAddress(const SASPhy* a, const SASPhy* b) { return std::strncmp(a->SASaddress, b->SASaddress, 16) == 0; }

// The controller node above the device: its adapter link, else the nearest
// ancestor that is a controller.
RaidObject* controllerOf(const PhysicalDevice* device) {
  if (device->adapter != nullptr) return device->adapter;
  for (RaidObject* node = device->getParent(); node != nullptr; node = node->getParent()) {
    if (node->isInstanceOf("Adapter")) return node;
  }
  return nullptr;
}

// True when a PHY of the drive and a PHY of the list carry the same address.
bool drivesPhyMatches(const std::vector<SASPhy*>& drivePhys, const std::vector<SASPhy*>& slotPhys) {
  for (const SASPhy* drivePhy : drivePhys) {
    for (const SASPhy* slotPhy : slotPhys) {
      if (sameAddress(drivePhy, slotPhy)) return true;
    }
  }
  return false;
}

}  // namespace

// One character other than '0' is enough: "0000" is refused, "5000" accepted. Neither length nor
// hex digits are checked.
bool SES2EnclosureDevice::isValidWWN(const char* text) const {
  if (text == nullptr || text[0] == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '0') return true;
  }
  return false;
}

void SES2EnclosureDevice::makeEnclosureKey() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::makeEnclosureKey()");
  // The logical ID is the default key, set first so that each early return below leaves a usable
  // value.
  copyBounded(enclosureKey, sizeof(enclosureKey), enclosureLogicalID);
  if (std::strcmp(vendor, sesmodels::kVendor) != 0) return;
  RaidObject* controller = controllerOf(this);
  if (controller == nullptr) return;

  FilterCollection view(controller);
  view.apply("SES2EnclosureDevice", false);
  bool sameLogicalID = false;
  bool sameWwn = false;
  for (unsigned long i = 0; i < view.size(); ++i) {
    const SES2EnclosureDevice* other = static_cast<const SES2EnclosureDevice*>(view.elementAt(static_cast<int>(i)));
    if (other == nullptr || other == this) continue;
    if (std::strcmp(other->enclosureLogicalID, enclosureLogicalID) == 0) sameLogicalID = true;
    if (std::strcmp(other->wwn, wwn) == 0) sameWwn = true;
  }
  // A shared, non-empty logical ID already gives both enclosures the same key, so it wins over the
  // WWN. The WWN is used only when another enclosure has the same one: logical IDs "A1" and "A2"
  // with WWN "5000" on both give the key "5000", while a WWN found on one enclosure alone leaves
  // the logical ID in place.
  if (sameLogicalID && enclosureLogicalID[0] != '\0') return;
  if (sameWwn && isValidWWN(wwn)) copyBounded(enclosureKey, sizeof(enclosureKey), wwn);
}

void SES2EnclosureDevice::determineSlotIDMethod() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::determineSlotIDMethod()");
  if (slotIDMethodDetermined) return;
  slotIDFromArrayDeviceBay = false;
  slotIDFromDeviceBay = false;
  slotIDFromArrayDeviceDescriptor = false;
  slotIDFromDeviceDescriptor = false;
  slotIDFromSlotAddress = false;
  // Set before the sources are tried, so a search that finds nothing is not repeated either; all
  // five flags then stay false.
  slotIDMethodDetermined = true;

  // A source counts only if each element of its list gave a number. With 12 elements of which 11
  // have eip set, 11 is not 12 and the next source is tried; an empty list fails as well.
  auto chosen = [this](size_t listSize) { return !slotIDs.empty() && slotIDs.size() == listSize; };
  // The bay numbers of the elements that give them, for a list of SAS elements.
  auto fromBays = [&](const auto& list) {
    // Drops the numbers a rejected source left behind, which would otherwise spoil the size
    // comparison.
    slotIDs.clear();
    for (const auto* e : list) {
      if (e->eip) slotIDs.push_back(e->bayNumber);
    }
    return chosen(list.size());
  };
  // The slot numbers found in the elements' descriptor texts.
  auto fromDescriptors = [&](const auto& list) {
    slotIDs.clear();
    for (const auto* e : list) {
      unsigned long number = 0;
      if (slotNumberFromDescriptor(e->descriptor, number)) slotIDs.push_back(number);
    }
    return chosen(list.size());
  };

  // The order is the preference: bay numbers before descriptor texts, array device slots before
  // device slots. The first source that passes returns, so at most one flag is set.
  if (fromBays(sesArrayDevicesSAS)) {
    slotIDFromArrayDeviceBay = true;
    return;
  }
  if (fromBays(sesDevicesSAS)) {
    slotIDFromDeviceBay = true;
    return;
  }
  if (fromDescriptors(sesArrayDevices)) {
    slotIDFromArrayDeviceDescriptor = true;
    return;
  }
  if (fromDescriptors(sesDevices)) {
    slotIDFromDeviceDescriptor = true;
    return;
  }

  slotIDs.clear();
  for (const SESDevice* e : sesDevices) slotIDs.push_back(e->getSlotAddress());
  if (chosen(sesDevices.size())) {
    slotIDFromSlotAddress = true;
    return;
  }
  slotIDs.clear();
}

void SES2EnclosureDevice::setHardDriveLocationMap(unsigned int enclosureID) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::setHardDriveLocationMap(unsigned int)");
  if (!slotIDMethodDetermined) determineSlotIDMethod();
  RaidObject* controller = controllerOf(this);
  if (controller == nullptr) return;
  FilterCollection drives(controller);
  drives.apply("HardDrive", false);

  // Counts only the SAS slot elements, in the order of sesElements. For a fan followed by two
  // array device slots, the slots get positions 0 and 1, because the continue below skips the
  // increment.
  unsigned long position = 0;
  for (SESElement* e : sesElements) {
    const std::vector<SASPhy*>* slotPhys = nullptr;
    unsigned long bayNumber = 0;
    if (e->isInstanceOf("SESArrayDeviceSAS")) {
      const SESArrayDeviceSAS* sas = static_cast<const SESArrayDeviceSAS*>(e);
      slotPhys = &sas->sasPhys;
      bayNumber = sas->bayNumber;
    } else if (e->isInstanceOf("SESDeviceSAS")) {
      const SESDeviceSAS* sas = static_cast<const SESDeviceSAS*>(e);
      slotPhys = &sas->sasPhys;
      bayNumber = sas->bayNumber;
    } else {
      continue;
    }
    unsigned long slot = position;
    // A bay flag applies to both SAS kinds, whichever list it was chosen from; each element
    // supplies its own bay number.
    if (slotIDFromArrayDeviceBay || slotIDFromDeviceBay) {
      slot = bayNumber;
    } else if (slotIDFromArrayDeviceDescriptor || slotIDFromDeviceDescriptor) {
      slot = digitsOf(e->descriptor);
    }
    for (unsigned long i = 0; i < drives.size(); ++i) {
      HardDrive* drive = static_cast<HardDrive*>(drives.elementAt(static_cast<int>(i)));
      // Drives without a matching PHY keep their present slot and enclosure IDs. If several
      // elements match one drive, the last one's slot remains.
      if (drive == nullptr || !drivesPhyMatches(drive->sasPhys, *slotPhys)) continue;
      drive->setSlotID(slot);
      drive->setEnclosureID(enclosureID);
    }
    ++position;
  }
}

namespace {

// The index counts within the view of one kind, not within sesElements. The scan runs to the end,
// so the last match wins; kUnsetField means no match, no drive or no valid SES data. Element has
// to be the class that kind names, since the cast is unchecked.
template <typename Element>
unsigned int indexOfDrive(SES2EnclosureDevice* enclosure, const char* kind, PhysicalDevice* drive) {
  if (!enclosure->sesDataValid || drive == nullptr) return kUnsetField;
  FilterCollection view(enclosure);
  view.apply(kind, false);
  unsigned int result = kUnsetField;
  for (unsigned long i = 0; i < view.size(); ++i) {
    const Element* element = static_cast<const Element*>(view.elementAt(static_cast<int>(i)));
    if (element != nullptr && drivesPhyMatches(drive->sasPhys, element->sasPhys)) result = static_cast<unsigned int>(i);
  }
  return result;
}

}  // namespace

unsigned int SES2EnclosureDevice::getDeviceIndexForDrive(PhysicalDevice* drive) {
  return indexOfDrive<SESDeviceSAS>(this, "SESDeviceSAS", drive);
}

// Counts array device slots alone, so the result is not interchangeable with that of
// getDeviceIndexForDrive().
unsigned int SES2EnclosureDevice::getArrayDeviceIndexForDrive(PhysicalDevice* drive) {
  return indexOfDrive<SESArrayDeviceSAS>(this, "SESArrayDeviceSAS", drive);
}

STOR_NAMESPACE_END
