// The controller's identity and status, and the port controller, alarm and
// host-bus views that hang off it.
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char* kControllerClass = "QEL_ControllerComputerSystem";
constexpr uint16_t kVendorStatusBase = 32768;

// Shared by the controller and port controller views, so that both write the pair with the same
// types; the operational status is an array in CIM and gets a single element.
void addStatus(rezCIMInstanceWrapper& instance, const char* operationalName, const char* healthName,
               CimStatus status) {
  instance.rezAddProp<std::vector<unsigned short>>(operationalName, {status.operational}, false, false);
  instance.rezAddProp<unsigned short>(healthName, status.health, false, false);
}

}  // namespace

// Status 0 becomes OK for both values, and 5 becomes error with critical failure. Anything else
// keeps its raw number above the offset with unknown health: 3 gives operational 32771 and health
// 0. The controller and port controller views both use this mapping, so the same status reads the
// same in each.
CimStatus controllerCimStatus(uint16_t status) {
  if (status == 0) return {2, 5};
  if (status == 5) return {6, 25};
  return {static_cast<uint16_t>(status + kVendorStatusBase), 0};
}

// Everything but the status is derived from the index alone, without touching the tree. Index 2
// gives "qelController_2", "qel_2" and "Controller_2". The system names and class names repeated
// under other prefixes must stay equal to CSName and CSCreationClassName, because in CIM they are
// the keys by which a device refers to its system.
void setInfoFromRezEnum(unsigned long index, rezCIMInstanceWrapper& instance) {
  const int id = static_cast<int>(index);
  const std::string controllerName = formatName("qelController_%d", id);
  const std::string cardName = formatName("qel_%d", id);
  instance.rezAddProp<std::string>("CSCreationClassName", kControllerClass, true, true);
  instance.rezAddProp<std::string>("DASystemCreationClassName", kControllerClass, true, false);
  instance.rezAddProp<unsigned short>("DAUsageRestriction", 2, false, false);
  instance.rezAddProp<unsigned short>("DAPortType", 94, false, false);
  instance.rezAddProp<std::string>("CSName", controllerName, true, true);
  instance.rezAddProp<std::string>("DASystemName", controllerName, true, false);
  instance.rezAddProp<std::string>("DACreationClassName", "QEL_DATargetPort", true, false);
  instance.rezAddProp<std::string>("CSNameFormat", "Other", false, false);
  instance.rezAddProp<std::string>("CSElementName", formatName("Controller_%d", id), false, false);
  instance.rezAddProp<std::vector<unsigned short>>("CSDedicated", {3}, false, false);
  instance.rezAddProp<unsigned short>("CSControllerNumber", static_cast<unsigned short>(index), false, false);
  instance.rezAddProp<std::string>("PRDElementName", cardName, false, false);
  instance.rezAddProp<std::string>("CDTag", cardName, true, false);
  instance.rezAddProp<std::string>("CDElementName", cardName, false, false);
  instance.rezAddProp<std::string>("CDCreationClassName", "QEL_Card", true, false);
  instance.rezAddProp<bool>("CDHostingBoard", false, false, false);
  instance.rezAddProp<unsigned short>("CDPackageType", 9, false, false);
  instance.rezAddProp<std::string>("CDManufacturer", "Quintar", false, false);

  // gatewayLibrary throws when there is no library, and by then the identity properties above have
  // already been appended. A caller that catches this must not take the instance for a complete
  // one.
  STORLIB_NS::Adapter* controller = controllerOnTree(gatewayLibrary(), index);
  const CimStatus status = controller != nullptr
                               ? controllerCimStatus(static_cast<uint16_t>(controller->getAdapterStatus()))
                               : CimStatus{0, 0};
  addStatus(instance, "CSOperationalStatus", "CSHealthState", status);
}

// Needs a controller that is not null, and g_AdapterIndex already set to that controller's index.
// The name is formatted from that global, while setInfoFromRezEnum uses its argument; the two must
// agree for PCSystemName to match CSName.
void updatePortControllerDetails(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance) {
  const std::string controllerName = formatName("qelController_%d", g_AdapterIndex);
  instance.rezAddProp<std::string>("PCSystemCreationClassName", kControllerClass, true, false);
  instance.rezAddProp<std::string>("PCSystemName", controllerName, true, false);
  instance.rezAddProp<std::string>("PCCreationClassName", "QEL_PortController", true, false);
  instance.rezAddProp<std::string>("PCDeviceID", controllerName, true, false);
  instance.rezAddProp<unsigned short>("PCControllerType", 1, false, false);
  instance.rezAddProp<std::string>("PCOtherControllerType", "SAS", false, false);
  addStatus(instance, "PCOperationalStatus", "PCHealthState",
            controllerCimStatus(static_cast<uint16_t>(controller->getAdapterStatus())));
  instance.rezAddProp<unsigned short>("PCProtocolSupported", 1, false, false);
}

// Relies on g_AdapterIndex in the same way as the port controller view, and uses the controller's
// name as the alarm's device ID too.
void updateAlarmDetails(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance) {
  const std::string controllerName = formatName("qelController_%d", g_AdapterIndex);
  instance.rezAddProp<std::string>("ADSystemCreationClassName", kControllerClass, true, false);
  instance.rezAddProp<std::string>("ADSystemName", controllerName, true, false);
  instance.rezAddProp<std::string>("ADCreationClassName", "QEL_AlarmDevice", true, false);
  instance.rezAddProp<std::string>("ADDeviceID", controllerName, true, false);
  instance.rezAddProp<bool>("ADVisibleAlarm", false, false, false);
  // Any state other than 0 counts as audible, while ADAlarmState below keeps the number itself:
  // state 2 gives true and 2.
  instance.rezAddProp<bool>("ADAudibleAlarm", controller->alarmState != 0, false, false);
  instance.rezAddProp<unsigned short>("ADAlarmState", static_cast<unsigned short>(controller->alarmState), false,
                                      false);
}

// The getters' results are narrowed to the property types: 8 bits for bus type and link width, 16
// for the speed, so a speed above 65535 would lose its upper bits. These names carry no view
// prefix and share the instance with the other views, so a new unprefixed property must not reuse
// one of them.
void readHostBusInfo(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance) {
  instance.rezAddProp<unsigned char>("HostBusType", static_cast<unsigned char>(controller->getHostBusType()), false,
                                     false);
  instance.rezAddProp<unsigned short>("HostBusSpeed", static_cast<unsigned short>(controller->getHostBusSpeed()),
                                      false, false);
  instance.rezAddProp<unsigned char>("HostBusLinkWidth",
                                     static_cast<unsigned char>(controller->getHostBusLinkWidth()), false, false);
}

ACCESS_NAMESPACE_END
