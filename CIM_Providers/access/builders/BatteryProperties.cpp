// The battery view of the controller: which backup unit (BLBU,
// supercapacitor or battery) decides the status, and its properties.
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

ACCESS_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::Adapter;

// Offset for raw statuses without a mapping of their own: raw 3 is written as 32771, clear of the
// standard values below 32768. The sum is cut to 16 bits, so this holds for raw values up to
// 32767.
constexpr uint16_t kVendorStatusBase = 32768;
// Only the false flag matters here; updateBatteryProperties returns on it before it reads the
// three zeros.
constexpr BatteryDecision kNoBattery{false, 0, 0, 0};

BatteryDecision present(uint16_t battery, uint16_t operational, uint16_t health) {
  return {true, battery, operational, health};
}

// Statuses 2 and 1 both report OK and differ only in the battery status, 6 or 3. Any other value
// is passed on in the operational status with unknown health: 3 gives battery 2, operational
// 32771, health 0. Status 4 does not reach this mapping, because decideBatteryStatus passes over
// such a unit.
BatteryDecision blbuDecision(uint16_t status) {
  if (status == 2) return present(6, 2, 5);
  if (status == 1) return present(3, 2, 5);
  return present(2, static_cast<uint16_t>(status + kVendorStatusBase), 0);
}

// Unlike the other two mappings, this one passes no raw status through. A value without a case,
// such as 1, becomes operational 6 (error) and health 25 (critical failure), so a further healthy
// status needs its own case. Status 0 suppresses the battery properties altogether.
BatteryDecision superCapDecision(uint16_t status) {
  switch (status) {
    case 0:
      return kNoBattery;
    case 5:
      return present(6, 2, 5);
    case 2:
      return present(3, 2, 5);
    case 6:
      return present(2, 2, 5);
    default:
      return present(2, 6, 25);
  }
}

BatteryDecision batteryDecision(int32_t status) {
  // Absence is tested on the full 32-bit status, before the narrowing below. A status of 65539
  // therefore counts as present although its low 16 bits are 3, and yields operational 32771.
  if (status == 3 || status == 4) return kNoBattery;
  const uint16_t low = static_cast<uint16_t>(status);
  if (low == 7) return present(6, 2, 5);
  if (low == 5) return present(3, 2, 5);
  return present(2, static_cast<uint16_t>(low + kVendorStatusBase), 0);
}

// Runs only once a decision is present and the supercapacitor feature reads 1. Two further
// features decide which rows appear: one guards the temperature threshold, the other the charge
// level and lifetime estimate at the end.
void addSuperCapRows(Adapter* controller, rezCIMInstanceWrapper& instance) {
  instance.rezAddProp<unsigned short>("BsuperCapBUStatus", static_cast<unsigned short>(controller->superCapBUStatus),
                                      false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUStorageStatus",
                                      static_cast<unsigned short>(controller->superCapBUStorageStatus), false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelStatus",
                                      static_cast<unsigned short>(controller->superCapBUFuelStatus), false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelCurrentTemp",
                                      static_cast<unsigned short>(controller->superCapBUFuelCurrentTemp), false, false);
  const bool threshold = controller->getFeature(STORLIB_NS::featSuperCapTempThreshold) == 1;
  // The flag is written either way, so a reader can tell a controller without a threshold from one
  // whose threshold row is expected to follow.
  instance.rezAddProp<bool>("BisSuperCapTempThreshold", threshold, false, false);
  if (threshold) {
    instance.rezAddProp<unsigned short>("BsuperCapBUFuelTempThreshold",
                                        static_cast<unsigned short>(controller->superCapBUFuelTempThreshold), false,
                                        false);
  }
  // The unit's words as the controller family keeps them: present voltage,
  // lifetime temperatures, maximum and lifetime voltages, current draws,
  // health and error code.
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelVoltage", static_cast<unsigned short>(controller->familyValue16A),
                                      false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelLifeTimeMaxTemperature",
                                      static_cast<unsigned short>(controller->bsuperCapBUFuelLifeTimeMaxTemperature),
                                      false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelLifeTimeMinTemperature",
                                      static_cast<unsigned short>(controller->familyValueC), false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelMaxVoltage", controller->bsuperCapBUFuelVoltage, false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelLifeTimeMaxVoltage",
                                      controller->bsuperCapBUFuelLifeTimeMaxVoltage, false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelMaxCurrentDraw", controller->familyValue16B, false, false);
  instance.rezAddProp<short>("BsuperCapBUFuelCurrentDraw", controller->bsuperCapBUFuelCurrentDraw, false, false);
  instance.rezAddProp<unsigned char>("BsuperCapBUHealth", static_cast<unsigned char>(controller->bsuperCapBUHealth),
                                     false, false);
  instance.rezAddProp<unsigned short>("BsuperCapBUErrorCode", controller->familyValue16C, false, false);
  // This return ends the whole function, so a row that does not depend on life estimation has to
  // be added above it.
  if (controller->getFeature(STORLIB_NS::featSuperCapLifeEstimation) == 0) return;
  instance.rezAddProp<unsigned short>("BsuperCapBUFuelChargeLevel", controller->bsuperCapBUFuelChargeLevel, false,
                                      false);
  // An estimate of 0 is left out instead of being written as a lifetime of zero.
  if (controller->bsuperCapBUFuelLifeTimeEstimate != 0) {
    instance.rezAddProp<unsigned short>("BsuperCapBUFuelLifeTimeEstimate",
                                        static_cast<unsigned short>(controller->bsuperCapBUFuelLifeTimeEstimate),
                                        false, false);
  }
}

}  // namespace

// The first unit that qualifies decides alone, in the order BLBU, supercapacitor, battery. With a
// BLBU present at status 2 the result is battery 6, operational 2, health 5, whatever the other
// two report. A BLBU at status 4 is treated as if it were not there, and the next unit is asked.
// The controller must not be null; updateBatteryProperties checks that before calling.
BatteryDecision decideBatteryStatus(Adapter* controller) {
  if (controller->blbuPresent && static_cast<uint16_t>(controller->blbuStatus) != 4) {
    return blbuDecision(static_cast<uint16_t>(controller->blbuStatus));
  }
  if (controller->getFeature(STORLIB_NS::featSuperCapManager) != 0) {
    return superCapDecision(static_cast<uint16_t>(controller->superCapBUStatus));
  }
  return batteryDecision(controller->batStatus);
}

// Without a controller or a present unit nothing is appended, so a reader recognises a missing
// battery by the missing properties, not by a status value.
void updateBatteryProperties(Adapter* controller, rezCIMInstanceWrapper& instance) {
  if (controller == nullptr) return;
  const BatteryDecision decision = decideBatteryStatus(controller);
  if (!decision.present) return;
  // The number comes from the controller's own address, not from g_AdapterIndex as in the port
  // controller and alarm views. Adapter 1 gives the system name "qelController_1" and the device
  // ID "1_0".
  const int adapterId = static_cast<int>(controller->getAddr2().getAdapterID());
  instance.rezAddProp<std::string>("BSystemCreationClassName", "QEL_ControllerComputerSystem", true, false);
  instance.rezAddProp<std::string>("BSystemName", formatName("qelController_%d", adapterId), true, false);
  instance.rezAddProp<std::string>("BCreationClassName", "QEL_Battery", true, false);
  instance.rezAddProp<unsigned short>("BBatteryStatus", decision.batteryStatus, false, false);
  // OperationalStatus is an array property in CIM, hence the vector around a single value.
  instance.rezAddProp<std::vector<unsigned short>>("BOperationalStatus", {decision.operational}, false, false);
  instance.rezAddProp<unsigned short>("BHealthState", decision.health, false, false);
  instance.rezAddProp<std::string>("BDeviceID", formatName("%d_%d", adapterId, 0), true, false);
  instance.rezAddProp<bool>("BBatteryTwarn", controller->batTempWarning, false, false);
  instance.rezAddProp<unsigned short>("BBlbuStatus", static_cast<unsigned short>(controller->blbuStatus), false, false);
  instance.rezAddProp<bool>("BBatReconditionRequired", controller->batReconditionRequired, false, false);
  instance.rezAddProp<unsigned short>("BBatFullCapacity", static_cast<unsigned short>(controller->batFullCapacity),
                                      false, false);
  instance.rezAddProp<unsigned short>("BBatRemainingCapacity",
                                      static_cast<unsigned short>(controller->batRemainingCapacity), false, false);
  instance.rezAddProp<unsigned short>("BBatCurrentDraw", static_cast<unsigned short>(controller->batCurrentDraw),
                                      false, false);
  instance.rezAddProp<bool>("BBlbuPresent", controller->blbuPresent, false, false);
  const bool superCap = controller->getFeature(STORLIB_NS::featSuperCapManager) == 1;
  instance.rezAddProp<bool>("BisSuperCap", superCap, false, false);
  if (superCap) addSuperCapRows(controller, instance);
}

ACCESS_NAMESPACE_END
