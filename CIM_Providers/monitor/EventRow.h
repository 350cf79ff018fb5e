#pragma once
// EventRow: one row of a detection routine's event table, the constant
// description of an event that BaseRaidMonitor::raiseEvent turns into a
// queued record. EventSubject: the objects a raised event is about.

#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/MonitorTypes.h"
#include "RaidLib/Util/StorFlavour.h"

namespace STORLIB_NS {
class Adapter;
class LogicalDrive;
class PhysicalDevice;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

struct EventRow {
  int32_t type;                // 1 error, 2 warning, 3 information
  int32_t defaultCode;         // built-in code
  bool fixedCode;              // the code never comes from the catalogue
  const char* shortName;       // catalogue name of the event's own code; null for a fixed code
  const char* key;             // description key
  const char* replacementKey;  // key used when the replacement argument is not empty; or null
  int replacementArgument;     // index of the replacement phrase among the arguments
  const char* eventName;
  EnumObjectType objectType;
  bool callsSerial;                // setAdapterSerial with the controller
  bool callsSource;                // setSource with the controller
  bool callsComponent;             // setComponent with the object type
  const char* actionKey;           // recommended-action key; or null
  bool actionWithArguments;        // the action text takes the event's arguments
  bool setsFruNumber;              // from the subject's device
  bool setsSerialNumber;           // from the subject's device
  bool setsModel;                  // from the subject's device
  // Rows of a few controller events differ from the common form:
  bool addressesDevice = false;    // the subject device's channel and device IDs, whatever the object type
  bool leavesAddressUnset = false;  // no ID at all, not even the controller's
  EnumObjectType componentType = OBJECT_TYPE_NONE;  // when set, the component is named as this type
};

// A controller event with the common controller fields: object type ADPT,
// the controller's number, serial, source and component.
constexpr EventRow adapterEventRow(int32_t type, int32_t code, const char* shortName, const char* key,
                                   const char* eventName, const char* actionKey = nullptr,
                                   bool actionWithArguments = false) {
  return EventRow{type, code, false, shortName, key, nullptr, -1, eventName, OBJECT_TYPE_ADAPTER,
                  true, true, true, actionKey, actionWithArguments, false, false, false};
}

// The same event with a code that never comes from the catalogue.
constexpr EventRow fixedCodeAdapterEventRow(int32_t type, int32_t code, const char* key, const char* eventName,
                                            const char* actionKey = nullptr, bool actionWithArguments = false) {
  return EventRow{type, code, true, nullptr, key, nullptr, -1, eventName, OBJECT_TYPE_ADAPTER,
                  true, true, true, actionKey, actionWithArguments, false, false, false};
}

struct EventSubject {
  STORLIB_NS::Adapter* adapter = nullptr;
  STORLIB_NS::LogicalDrive* logicalDrive = nullptr;  // logical-drive events
  STORLIB_NS::PhysicalDevice* device = nullptr;      // drive and enclosure events
  int32_t fanIndex = kUnsetNumber;                   // fan events
  int32_t powerSupplyIndex = kUnsetNumber;           // power-supply events
  int32_t percentComplete = 0;                       // task running events
  bool withArrayAddress = false;                     // the logical drive's array number too
};

CIM_NAMESPACE_END
