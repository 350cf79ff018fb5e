/*
 * Offers the drive methods by a fixed name list, refuses modifications and builds a drive's keys
 * from an event. invokeMethod leaves matching, running and failure mapping to invokeListedMethod.
 * getKeysFromEventKeys starts from the drive's address in the event and derives the controller's
 * name from it, so an address without a controller number yields no usable key set. The
 * constructor registers for changes of physical devices.
 */
#include "CIM_Providers/hhr/views/QELDiskDriveView.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/associations/MatchRule.h"
#include "CIM_Providers/hhr/views/ListedMethods.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

namespace {

const char* const kDriveMethods[] = {
    "LocatePhysicalDisk",
    "ForceOffline",
    "InitializePD",
    "UninitializePD",
    "StartPDTask",
    "SetPDWriteCacheMode",
    "CreateJBOD",
    "DeleteJBOD",
    "SecureErase",
    "AddDriveToVandrellPool",
    "RemoveDriveFromVandrellPool",
    "upgradeSATADriveMicrocode",
    "upgradeSASDriveMicrocode",
    "GetPartition",
};

constexpr const char* kEventKeysError = "Exit QELDiskDriveView :: getKeysFromEventKeys() with error";

}  // namespace

QELDiskDriveView::QELDiskDriveView() { registerObserver(QEL_OBJ_PHYSICAL_DEVICE, this); }

uint32_t QELDiskDriveView::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                        const CIMMethodParam& in, CIMMethodParam& out) {
  // The count comes from the array itself, so a name added to kDriveMethods needs no second change
  // here.
  static const ListedMethods methods{"QELDiskDriveView",
                                     kDriveMethods,
                                     sizeof kDriveMethods / sizeof kDriveMethods[0],
                                     "Metod in DiskDrive Called",
                                     true,
                                     anyFailureIsFailed,
                                     nullptr,
                                     false};
  return invokeListedMethod(methods, path, methodName, in, out);
}

void QELDiskDriveView::modifyInstance(CIMObjectPath& path, CIMInstance&, std::vector<std::string>&) {
  refuseModification(path);
}

bool QELDiskDriveView::getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& keys) {
  KyvTrace("Enter QELDiskDriveView :: getKeysFromEventKeys()");
  // These two keys go in before the address is checked, so keys is partly filled when the method
  // returns false.
  keys.push_back(stringProperty("DDSystemCreationClassName", "QEL_ControllerComputerSystem", true));
  keys.push_back(stringProperty("DDCreationClassName", "QEL_DiskDrive", true));
  const CIMProperty* address = findProperty(eventKeys, "DDDeviceID");
  if (address == nullptr) {
    KyvTrace(kEventKeysError);
    return false;
  }
  keys.push_back(*address);
  // The property can be there and still give no string or an empty one, so finding it above is not
  // enough.
  std::optional<std::string> text = firstString(eventKeys, "DDDeviceID");
  if (!text || text->empty()) {
    KyvTrace("Exit QELDiskDriveView :: getKeysFromEventKeys() with error, due to empty controllerid");
    return false;
  }
  // A controller part without a whole number names no controller.
  uint32_t controller = 0;
  if (!readStrictNumber(CommonFunctions::getStringAt(*text, 1), controller)) {
    KyvTrace(kEventKeysError);
    return false;
  }
  // An address beginning "2_" has the controller part "2" and gives "qelController_2", the form in
  // which the primordial pool view looks up a controller's drives.
  keys.push_back(stringProperty("DDSystemName", "qelController_" + std::to_string(controller), true));
  KyvTrace("Exit QELDiskDriveView :: getKeysFromEventKeys()");
  return true;
}

HHR_NAMESPACE_END
