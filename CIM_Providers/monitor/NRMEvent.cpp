/*
 * Builds and fills the monitor's event records and turns one into its events-log line. A new
 * record starts with its numbers unset; the longer constructors then overwrite just what the
 * caller passes. The set methods take details from the controller, logical drive or device, and
 * copy them in as text, so a queued record keeps no pointer to those objects. toString reads the
 * finished record through the small formatting helpers, and NRMEventCollection::printEvent writes
 * its result to the log.
 */
#include "CIM_Providers/monitor/NRMEvent.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "CIM_Providers/monitor/FieldText.h"
#include "CIM_Providers/monitor/NLSParser.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

using STORLIB_NS::Adapter;
using STORLIB_NS::Addr;
using STORLIB_NS::LogicalDrive;
using STORLIB_NS::PhysicalDevice;

namespace {

// Controller numbers are zero-based in the object model and one-based in text: ID 0 gives
// "Controller 1".
std::string controllerText(const Adapter& adapter) {
  const int number = static_cast<int>(adapter.getAddr2().getAdapterID());
  return "Controller " + NLSParser::itoa(number + 1, 10);
}

// An unset type is kUnsetNumber, which lies outside 1 to 7 and so gives the dashes.
const char* typeTag(int32_t type) {
  if (type == 1) return "ERR";
  if (type == 2) return "WRN";
  if (type >= 3 && type <= 7) return "INF";
  return "---";
}

// Every tag is four characters wide, shorter ones padded with a blank, so the log columns line up.
const char* objectTag(int32_t objectType) {
  switch (objectType) {
    case OBJECT_TYPE_SYSTEM: return "SYS ";
    case OBJECT_TYPE_ADAPTER: return "ADPT";
    case OBJECT_TYPE_ARRAY: return "ARR ";
    case OBJECT_TYPE_LOGICAL_DRIVE: return "LDRV";
    case OBJECT_TYPE_PHYSICAL_DRIVE: return "PDRV";
    case OBJECT_TYPE_ENCLOSURE: return "ENCL";
    case OBJECT_TYPE_FAN: return "FAN ";
    case OBJECT_TYPE_POWER_SUPPLY: return "PWSP";
    default: return "UNKN";
  }
}

// An identifier as "%0Nd", or N dashes when unset.
std::string idText(uint64_t id, int width) {
  // The unset test must come first, or the placeholder would print as a ten-digit number. The
  // width is a minimum: with width 2, 5 gives "05" and 123 stays "123".
  if (id == static_cast<uint64_t>(kUnsetNumber)) return std::string(width, '-');
  char text[16];
  snprintf(text, sizeof text, "%0*d", width, static_cast<int>(id));
  return text;
}

std::string timeText(time_t when) {
  char text[32] = {};
  if (ctime_r(&when, text) == nullptr) return std::string();
  std::string line = text;
  // ctime_r ends its text with a newline, which would split the log line.
  if (!line.empty()) line.pop_back();
  return line;
}

}  // namespace

NRMEvent::NRMEvent()
    : time(clockNow()),
      code(kUnsetNumber),
      type(kUnsetNumber),
      objectType(OBJECT_TYPE_NONE),
      elementIndex(kUnsetNumber),
      fanIndex(kUnsetNumber),
      powerSupplyIndex(kUnsetNumber),
      flags(0) {}

// Delegating first leaves every field without an argument at its unset value.
NRMEvent::NRMEvent(int codeIn, int typeIn, std::string descriptionIn, std::string eventNameIn) : NRMEvent() {
  code = codeIn;
  type = typeIn;
  description = std::move(descriptionIn);
  eventName = std::move(eventNameIn);
}

NRMEvent::NRMEvent(int codeIn, int typeIn, std::string descriptionIn, Addr addressIn, int elementIndexIn,
                   int fanIndexIn, int powerSupplyIndexIn, std::string adapterSerialIn, std::string eventNameIn,
                   std::string fruNumberIn)
    : NRMEvent(codeIn, typeIn, std::move(descriptionIn), std::move(eventNameIn)) {
  address = addressIn;
  elementIndex = elementIndexIn;
  fanIndex = fanIndexIn;
  powerSupplyIndex = powerSupplyIndexIn;
  adapterSerial = std::move(adapterSerialIn);
  fruNumber = std::move(fruNumberIn);
}

void NRMEvent::reset() {
  time = clockNow();
  code = kUnsetNumber;
  type = kUnsetNumber;
  objectType = OBJECT_TYPE_NONE;
  elementIndex = kUnsetNumber;
  fanIndex = kUnsetNumber;
  powerSupplyIndex = kUnsetNumber;
  flags = 0;
  percentComplete = 0;
  address.clear();
  description.clear();
  adapterSerial.clear();
  eventName.clear();
  fruNumber.clear();
}

// Text is appended, so a second call on the same record joins both names. A missing controller,
// drive or device adds nothing, while system, fan and power supply need no object.
void NRMEvent::setComponent(EnumObjectType typeIn, Adapter* adapter, LogicalDrive* logicalDrive,
                            PhysicalDevice* device) {
  switch (typeIn) {
    case OBJECT_TYPE_SYSTEM:
      component += "System";
      return;
    case OBJECT_TYPE_ADAPTER:
      if (adapter != nullptr) component += controllerText(*adapter);
      return;
    case OBJECT_TYPE_LOGICAL_DRIVE: {
      const char* name = logicalDrive != nullptr ? logicalDrive->getName() : nullptr;
      if (name != nullptr) component += name;
      return;
    }
    case OBJECT_TYPE_PHYSICAL_DRIVE:
    case OBJECT_TYPE_ENCLOSURE: {
      if (device == nullptr) return;
      // The returned array belongs to this method, and unique_ptr releases it with delete[].
      std::unique_ptr<char[]> location(device->getlocation(adapter, device));
      if (location) component += location.get();
      return;
    }
    case OBJECT_TYPE_FAN:
      component += "Fan";
      return;
    case OBJECT_TYPE_POWER_SUPPLY:
      component += "Power supply";
      return;
    case OBJECT_TYPE_NONE:
    case OBJECT_TYPE_ARRAY:
      break;
  }
  // Reached for no type, an array or a value outside the enum; the text carries no controller
  // number.
  component += "Controller";
}

void NRMEvent::setSource(Adapter* adapter) {
  if (adapter != nullptr) source += controllerText(*adapter);
}

// Unlike setSource and setComponent, this replaces the earlier text. Without a serial number, bus
// 3, function 0 and device 1 give "3-0-1".
void NRMEvent::setAdapterSerial(Adapter* adapter) {
  if (adapter == nullptr) return;
  adapterSerial = fieldText(adapter->serialNumber);
  if (!adapterSerial.empty()) return;
  adapterSerial = std::to_string(adapter->pciBus) + "-" + std::to_string(adapter->pciFunction) + "-" +
                  std::to_string(adapter->pciDevice);
}

// Address IDs print as stored, so the controller named "Controller 1" appears as A00 here. With
// channel 1, device 5, no logical drive and code 7, the middle part reads "007:A00C01S05L---".
std::string NRMEvent::toString() const {
  std::string line = timeText(time);
  line += " | ";
  line += typeTag(type);
  line += " | ";
  line += objectTag(objectType);
  line += " | ";
  line += code == kUnsetNumber ? std::string("---") : idText(static_cast<uint32_t>(code), 3);
  line += ":A" + idText(address.adapterID, 2);
  line += "C" + idText(address.channelID, 2);
  line += "S" + idText(address.deviceID, 2);
  line += "L" + idText(address.logicalDriveID, 3);
  line += " | ";
  line += description;
  return line;
}

CIM_NAMESPACE_END
