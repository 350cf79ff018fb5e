#pragma once
// NRMEvent: one monitor event, a plain value copied field by field into the
// event queue and out to the provider's event listener.

#include <ctime>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/MonitorTypes.h"
#include "RaidLib/Util/Addr.h"

namespace STORLIB_NS {
class Adapter;
class LogicalDrive;
class PhysicalDevice;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

class NRMEvent {
 public:
  NRMEvent();
  NRMEvent(int code, int type, std::string description, std::string eventName);
  NRMEvent(int code, int type, std::string description, STORLIB_NS::Addr address, int elementIndex, int fanIndex,
           int powerSupplyIndex, std::string adapterSerial, std::string eventName, std::string fruNumber);

  // Stamps the time and unsets the code, type, object type, indexes and
  // address, empties description, adapter serial, event name and FRU number;
  // the other texts stay.
  void reset();
  // Appends the text naming the component of the given kind (the controller,
  // the logical drive's name, the device's location, ...).
  void setComponent(EnumObjectType type, STORLIB_NS::Adapter* adapter, STORLIB_NS::LogicalDrive* logicalDrive,
                    STORLIB_NS::PhysicalDevice* device);
  // Appends "Controller " and the 1-based controller number; nothing for null.
  void setSource(STORLIB_NS::Adapter* adapter);
  // The controller's serial number, or "bus-function-device" when it has none.
  void setAdapterSerial(STORLIB_NS::Adapter* adapter);
  // The events-log line of this record.
  std::string toString() const;

  // The names other code of the monitor uses for three fields.
  STORLIB_NS::Addr& addr() { return address; }
  std::string& deviceFruNumber() { return fruNumber; }
  std::string& deviceModel() { return model; }

  time_t time;
  int32_t code;
  int32_t type;
  std::string description;
  int32_t objectType;
  STORLIB_NS::Addr address;
  std::string fruNumber;
  int32_t elementIndex;
  int32_t fanIndex;
  int32_t powerSupplyIndex;
  std::string adapterSerial;
  std::string eventName;
  int32_t flags;
  std::string serialNumber;
  std::string model;
  std::string recommendedAction;
  std::string source;
  std::string component;
  // The whole percentage of a running task's event; 0 on other events.
  int32_t percentComplete = 0;
};

CIM_NAMESPACE_END
