/*
 * Offers the logical-drive methods by a fixed name list and takes a pool's key out of an event's
 * keys. invokeMethod passes the list, its log lines and a failure mapping to invokeListedMethod,
 * which matches the name and runs the routine. getKeysFromEventKeys works apart from that and
 * keeps no state. The constructor registers the view as an observer of concrete pools.
 */
#include "CIM_Providers/hhr/views/QELConcreteStoragePoolView.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/views/ListedMethods.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

namespace {

const char* const kLogicalDriveMethods[] = {
    "GetVDPartition",         "VerifyVD",    "ModifyVD", "InitVD", "LocateVirtualDisk", "setVandrellBgCheck",
    "StartVandrellCoherency", "forceOnline",
};

// Expects a non-zero result, since 0 would also come back as kMethodFailed. 22 gives 5 and 23
// gives 6, while a result such as 30 gives kMethodFailed.
uint32_t logicalDriveFailure(uint32_t routineResult) {
  constexpr uint32_t kPartitionOnDrive = 22;
  constexpr uint32_t kPartitionInUse = 23;
  if (routineResult == kPartitionOnDrive) return 5;
  if (routineResult == kPartitionInUse) return 6;
  return kMethodFailed;
}

}  // namespace

QELConcreteStoragePoolView::QELConcreteStoragePoolView() { registerObserver(QEL_OBJ_CONCRETE_POOL, this); }

uint32_t QELConcreteStoragePoolView::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                  const CIMMethodParam& in, CIMMethodParam& out) {
  // Built once and shared by later calls, so nothing of a single request may go in here.
  static const ListedMethods methods{"QELConcreteStoragePoolView",
                                     kLogicalDriveMethods,
                                     sizeof kLogicalDriveMethods / sizeof kLogicalDriveMethods[0],
                                     "Method on VD is called",
                                     false,
                                     logicalDriveFailure,
                                     "REZ Method Failed",
                                     false};
  return invokeListedMethod(methods, path, methodName, in, out);
}

bool QELConcreteStoragePoolView::getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys,
                                                      std::vector<CIMProperty>& keys) {
  KyvTrace("Enter QELConcreteStoragePoolView :: getKeysFromEventKeys()");
  const CIMProperty* pool = findProperty(eventKeys, "SPInstanceID");
  if (pool == nullptr) {
    KyvTrace("Exit QELConcreteStoragePoolView :: getKeysFromEventKeys() with error");
    return false;
  }
  // Added under its own name; on the failing path above, keys stays untouched.
  keys.push_back(*pool);
  KyvTrace("Exit QELConcreteStoragePoolView :: getKeysFromEventKeys()");
  return true;
}

HHR_NAMESPACE_END
