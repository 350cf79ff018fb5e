// The argument phrases of event texts: who the controller is, which channel,
// logical drive or drive is meant, and how a drive can be identified for
// replacement. Each is a catalogue phrase; a null or wrongly typed object
// gives the empty text.
#include <strings.h>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/FieldText.h"
#include "CIM_Providers/monitor/PhraseKeys.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Builds the pieces of text that event descriptions take as arguments. Each method turns an object
// into strings through fieldText and decimal, chooses a phrase key that suits the fields present,
// and lets nlsParser fill it in. getDetailedAdapterID is the base: the channel, logical-drive and
// hard-drive phrases embed its result through controllerOrUnset. Since the arguments are
// positional, the key and the argument list always have to be chosen together.
CIM_NAMESPACE_BEGIN

namespace {

// Marks an ID or slot that is not set. It is also the largest 32-bit int, 2147483647, so the cast
// to int for the slot test keeps its value.
constexpr unsigned long kUnsetID = 0x7fffffff;

// The value is narrowed to int, so this suits numbers up to 2147483647.
std::string decimal(uint64_t value) { return NLSParser::itoa(static_cast<int>(value), 10); }

// The comparison ignores case, so "None" and "NONE" count as missing too.
bool isNoneOrEmpty(const std::string& text) { return text.empty() || strcasecmp(text.c_str(), "none") == 0; }

// Both numbers must be set; with only one of them the drive is described by channel and device
// instead.
bool hasEnclosureAndSlot(const STORLIB_NS::HardDrive& drive) {
  return drive.getEnclosureID() != kUnsetID && drive.getSlotID() != kUnsetID;
}

std::string orUnknown(const std::string& text) { return text.empty() ? std::string("Unknown") : text; }

}  // namespace

std::string BaseRaidMonitor::getDetailedAdapterID(Adapter* adapter) {
  if (adapter == nullptr) return std::string();
  std::string description;
  const std::string vendor = fieldText(adapter->deviceVendor);
  const std::string name = fieldText(adapter->deviceName);
  const std::string serial = fieldText(adapter->serialNumber);
  // Each part brings its own leading space, so a missing part leaves no gap. Vendor A, name B and
  // serial 12 give " A B #12"; without the name it is " A #12".
  if (!vendor.empty()) description += " " + vendor;
  if (!name.empty()) description += " " + name;
  if (!serial.empty()) description += " #" + serial;
  const int slot = adapter->getPhysicalSlot();
  const std::string slotText = slot == static_cast<int>(kUnsetID) ? std::string("Unknown") : decimal(slot);
  // Controllers are shown counting from 1, so adapter ID 0 appears as 1.
  return nlsParser.get(phrase::kController2,
                       std::vector<std::string>{decimal(adapter->getAddr2().adapterID + 1), description, slotText});
}

std::string BaseRaidMonitor::getEventID(Adapter* adapter) {
  if (adapter == nullptr) return std::string();
  return nlsParser.get(phrase::kController, std::vector<std::string>{getDetailedAdapterID(adapter)});
}

// The controller phrase of an object's controller, or the unset number.
static std::string controllerOrUnset(BaseRaidMonitor& monitor, STORLIB_NS::Adapter* adapter) {
  // Without an adapter the text is "2147483647"; getDetailedAdapterID would return an empty string
  // for null.
  return adapter != nullptr ? monitor.getDetailedAdapterID(adapter) : decimal(kUnsetID);
}

std::string BaseRaidMonitor::getEventID(Channel* channel) {
  if (channel == nullptr) return std::string();
  // The channel number is shown as stored, without the 1 that is added to the controller's.
  return nlsParser.get(phrase::kControllerChannel,
                       std::vector<std::string>{controllerOrUnset(*this, channel->getAdapter()),
                                                decimal(channel->getChannelID())});
}

// Builds the phrase in two stages: first the drive part, then the controller around it. For most
// drives the part is just the number, such as "3"; a QelBasicLogicalDrive gets an inner phrase
// with its name and number, where isVandrell puts "0" in place of the number.
std::string BaseRaidMonitor::getEventID(LogicalDrive* drive) {
  if (drive == nullptr) return std::string();
  const std::string number = decimal(drive->getAddr2().logicalDriveID);
  std::string drivePhrase = number;
  if (drive->isInstanceOf("QelBasicLogicalDrive"))
    drivePhrase = nlsParser.get(phrase::kControllerLogicalDrive2,
                                std::vector<std::string>{getLogicalName(drive), drive->isVandrell ? "0" : number});
  const char* key = drive->isVandrell ? phrase::kControllerVandrell : phrase::kControllerLogicalDrive;
  return nlsParser.get(key, std::vector<std::string>{controllerOrUnset(*this, drive->getAdapter()), drivePhrase});
}

std::string BaseRaidMonitor::getEventID(HardDrive* drive) {
  if (drive == nullptr || !drive->isInstanceOf("HardDrive")) return std::string();
  const std::string serial = fieldText(drive->getSerialNumber());
  std::vector<std::string> args{controllerOrUnset(*this, drive->getAdapter())};
  // Decides both the two numbers pushed below and the key used at the end; the two must not drift
  // apart.
  const bool byEnclosure = hasEnclosureAndSlot(*drive);
  if (byEnclosure) {
    args.push_back(decimal(drive->getEnclosureID()));
    args.push_back(decimal(drive->getSlotID()));
  } else {
    args.push_back(decimal(drive->getAddr2().channelID));
    args.push_back(decimal(drive->getAddr2().deviceID));
  }
  // An unknown serial is still pushed, as an empty string, so the phrase gets four arguments in
  // either case.
  args.push_back(isNoneOrEmpty(serial) ? std::string() : serial);
  return nlsParser.get(byEnclosure ? phrase::kControllerSASDeviceEnclosure : phrase::kControllerScsiDevice, args);
}

// Prefers the FRU number and falls back to vendor plus model, which must both be present. If
// neither works the result is empty; passed as a row's replacement argument, that makes raiseEvent
// keep the plain key.
std::string BaseRaidMonitor::getReplacementID(PhysicalDevice* device) {
  if (device == nullptr) return std::string();
  const std::string fru = fieldText(device->getFruNumber());
  if (!fru.empty()) return nlsParser.get(phrase::kDeviceFRU, std::vector<std::string>{fru});
  const std::string vendor = fieldText(device->getVendor());
  const std::string model = fieldText(device->getModel());
  if (vendor.empty() || model.empty()) return std::string();
  return nlsParser.get(phrase::kDeviceVendorModel, std::vector<std::string>{vendor, model});
}

// Appends to the caller's arguments and sets the matching key: eight entries, or ten with
// enclosure and slot. Entries already in args come first and shift the positions. A null drive
// leaves both args and key untouched.
void BaseRaidMonitor::appendFullDeviceInfo(std::vector<std::string>& args, std::string& key, Adapter* adapter,
                                           HardDrive* drive) {
  if (drive == nullptr) return;
  args.push_back(getDetailedAdapterID(adapter));
  args.push_back(decimal(drive->getAddr2().channelID));
  args.push_back(decimal(drive->getAddr2().deviceID));
  if (hasEnclosureAndSlot(*drive)) {
    key = phrase::kControllerPDFullInfoWithEnclosure;
    args.push_back(decimal(drive->getEnclosureID()));
    args.push_back(decimal(drive->getSlotID()));
  } else {
    key = phrase::kControllerPDFullInfo;
  }
  // The WWN is passed on even when empty; the fields after it are replaced by "Unknown".
  args.push_back(fieldText(drive->getWwn()));
  args.push_back(orUnknown(fieldText(drive->getVendor())));
  args.push_back(orUnknown(fieldText(drive->getModel())));
  std::string serial = fieldText(drive->getSerialNumber());
  const std::string trimmed = NLSParser::trim(serial);
  // The test uses the trimmed serial, and the trimmed text is also what is pushed.
  args.push_back(isNoneOrEmpty(trimmed) ? std::string("Unknown") : trimmed);
  args.push_back(orUnknown(fieldText(drive->getFirmwareLevel())));
}

CIM_NAMESPACE_END
