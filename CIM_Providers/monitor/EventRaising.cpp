// Raising one event of a detection table row: the one procedure every
// detection routine follows.
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Turns a table row and a subject into one finished event. raiseEvent chooses the text key and the
// event code, builds the address, copies the device details the row asks for, adds source,
// component and recommended action, and puts the event into the collection. The row decides what
// is filled in, the subject says for which object. The event code passes through the member
// lastEventCode, so calls on the same monitor share that state.
CIM_NAMESPACE_BEGIN

namespace {

// For fans and power supplies the subject's device is the enclosure that holds them, so they are
// addressed through it.
bool isDeviceEvent(EnumObjectType type) {
  return type == OBJECT_TYPE_PHYSICAL_DRIVE || type == OBJECT_TYPE_ENCLOSURE || type == OBJECT_TYPE_FAN ||
         type == OBJECT_TYPE_POWER_SUPPLY;
}

// The address of the object: the controller always, the logical drive of a
// logical-drive event, the channel (unset without one) and device of a
// device event.
STORLIB_NS::Addr eventAddress(const EventRow& row, const EventSubject& subject) {
  STORLIB_NS::Addr address;
  // The address stays as default-constructed, without even the controller.
  if (row.leavesAddressUnset) return address;
  if (subject.adapter != nullptr) address.adapterID = subject.adapter->getAddr2().adapterID;
  if (row.objectType == OBJECT_TYPE_LOGICAL_DRIVE && subject.logicalDrive != nullptr) {
    address.logicalDriveID = subject.logicalDrive->getAddr2().logicalDriveID;
    // The array is added only when the caller asks for it through withArrayAddress.
    if (subject.withArrayAddress) address.arrayID = subject.logicalDrive->getAddr2().arrayID;
  }
  // addressesDevice lets a row of another object type carry the device's address as well.
  if ((isDeviceEvent(row.objectType) || row.addressesDevice) && subject.device != nullptr) {
    const STORLIB_NS::Channel* channel = subject.device->getChannel();
    if (channel != nullptr) address.channelID = channel->getChannelID();
    address.deviceID = subject.device->getAddr2().deviceID;
  }
  return address;
}

bool isReplacementChosen(const EventRow& row, const std::vector<std::string>& arguments) {
  // The negative test has to come before the conversion to size_t, which would turn -1 into a huge
  // index.
  if (row.replacementKey == nullptr || row.replacementArgument < 0) return false;
  const size_t index = static_cast<size_t>(row.replacementArgument);
  // An argument that is missing or empty leaves the row's plain key in use, so the replacement
  // text is never built around a gap.
  return index < arguments.size() && !arguments[index].empty();
}

}  // namespace

void BaseRaidMonitor::raiseEvent(NRMEventCollection& ecIN, const EventRow& row,
                                 const std::vector<std::string>& arguments, const EventSubject& subject) {
  // The description's arguments serve the recommended action too, where the row uses arguments for
  // it.
  raiseEvent(ecIN, row, arguments, subject, arguments);
}

void BaseRaidMonitor::raiseEvent(NRMEventCollection& ecIN, const EventRow& row,
                                 const std::vector<std::string>& arguments, const EventSubject& subject,
                                 const std::vector<std::string>& actionArguments) {
  const char* key = isReplacementChosen(row, arguments) ? row.replacementKey : row.key;

  int32_t code = row.defaultCode;
  // A row with a fixed code uses its default and leaves lastEventCode as it was.
  if (!row.fixedCode) {
    const bool codeFromCatalogue =
        uniqueEventCode != 0 && row.shortName != nullptr && getNewEventCode(row.shortName) != 0;
    // When the lookup by short name is skipped or returns 0, the default applies: kFanFail then
    // gives 504. Otherwise the code is read from lastEventCode, which is not assigned here, so
    // this relies on getNewEventCode to have set it.
    if (!codeFromCatalogue) lastEventCode = row.defaultCode;
    code = lastEventCode;
  }

  const std::string description = key != nullptr ? nlsParser.get(key, arguments) : std::string();
  NRMEvent event(code, row.type, description, row.eventName != nullptr ? row.eventName : "");
  event.objectType = row.objectType;
  event.address = eventAddress(row, subject);
  event.percentComplete = subject.percentComplete;
  // The index is copied only for the matching object type, so a leftover index in the subject
  // cannot reach an event of another kind.
  if (row.objectType == OBJECT_TYPE_FAN) event.fanIndex = subject.fanIndex;
  if (row.objectType == OBJECT_TYPE_POWER_SUPPLY) event.powerSupplyIndex = subject.powerSupplyIndex;
  if (subject.device != nullptr) {
    // For a fan or power supply this is the enclosure's FRU number, as the enclosure is the
    // subject's device.
    if (row.setsFruNumber) event.fruNumber = subject.device->getFruNumber();
    if (row.setsSerialNumber) event.serialNumber = subject.device->getSerialNumber();
    if (row.setsModel) event.model = subject.device->getModel();
  }

  if (row.callsSerial) event.setAdapterSerial(subject.adapter);
  if (row.callsSource) event.setSource(subject.adapter);
  if (row.callsComponent) {
    // A row without a component type of its own uses its object type.
    const EnumObjectType componentType = row.componentType != OBJECT_TYPE_NONE ? row.componentType : row.objectType;
    LogicalDrive* drive = componentType == OBJECT_TYPE_LOGICAL_DRIVE ? subject.logicalDrive : nullptr;
    // Only drive and enclosure components name the device; the logical drive is passed only for a
    // logical-drive component, and otherwise both are null.
    const bool namesDevice = componentType == OBJECT_TYPE_PHYSICAL_DRIVE || componentType == OBJECT_TYPE_ENCLOSURE;
    event.setComponent(componentType, subject.adapter, drive, namesDevice ? subject.device : nullptr);
  }

  if (row.actionKey != nullptr)
    event.recommendedAction =
        row.actionWithArguments ? nlsParser.get(row.actionKey, actionArguments) : nlsParser.get(row.actionKey);

  // Adding comes last, so the collection is given the event with all its fields filled in.
  ecIN.addEvent(event);
}

CIM_NAMESPACE_END
