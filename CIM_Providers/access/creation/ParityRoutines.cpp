/*
 * Checks the target of a parity method against the service it was called on and starts a
 * consistency check of the logical drive behind it. Both public parity methods run
 * synchronizeTarget and differ only in the fix flag and the name they log. It takes one controller
 * number from the service's key, another from the target's DeviceID and the logical drive from the
 * target's chunk, and issues the command only when the controllers agree and the drive is found.
 * The extent rebuild check shares the first two readers, but gets the controller through
 * associated objects and issues no command.
 */
#include "CIM_Providers/access/creation/ParityRoutines.h"

#include <vector>

#include "CIM_Providers/access/creation/MethodArguments.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kLargestController = 0xffff;

// The service's controller number: the digits after the first "_" of "Name".
_REZIF_Return serviceControllerNumber(const CIMObjectPath& path, const char* routine, uint16_t& controller) {
  std::string name;
  if (!keyString(path, "Name", name)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid SpareConfigurationService object passes, Key property %s missing.",
              routine, "Name");
    return REZIF_INVALID_PARAM;
  }
  uint64_t value = 0;
  const size_t underscore = name.find('_');
  // A Name of Service_3 gives 3. The limit of 65535 lets the cast to 16 bits below keep the whole
  // number: 65536 is refused instead of wrapping to 0.
  if (underscore == std::string::npos || !parseDecimal(name.substr(underscore + 1), kLargestController, value)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid SpareConfigurationService object passes, Key property %s missing.",
              routine, "Name");
    return REZIF_INVALID_PARAM;
  }
  controller = static_cast<uint16_t>(value);
  return REZIF_SUCCESS;
}

// The first "Target" argument's path.
// The type refusal names the routine, except in the extent rebuild check.
_REZIF_Return targetOf(const CIMMethodParam& in, const char* routine, bool typeTextNamesRoutine, CIMObjectPath& target) {
  CIMProperty argument;
  if (!findArgument(in, "Target", argument)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: User passed NULL %s.", routine, "Target");
    return REZIF_INVALID_PARAM;
  }
  // Only a single reference is taken. A reference array is refused even with one element, although
  // readReferenceArgument would accept it.
  if (argument.getType() != PDT_REFERENCE) {
    if (typeTextNamesRoutine) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: User passed Invalid data type for %s.ObjectPath is expected", routine, "Target");
    } else {
      KyvLogMsg(KYV_LOG_ERROR, "User passed Invalid data type for %s.ObjectPath is expected", "Target");
    }
    return REZIF_INVALID_PARAM;
  }
  // The list is checked as well as the null flag, because front() on an empty vector is undefined.
  if (argument.objectPathValue().m_isNull || argument.objectPathValue().m_data.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: User passed NULL %s.", routine, "Target");
    return REZIF_INVALID_PARAM;
  }
  target = argument.objectPathValue().m_data.front();
  return REZIF_SUCCESS;
}

// The path whose "InstanceID" names the target's chunk: an extent path of
// the drive form carries it as InstanceID, a chunk extent is named by its
// own DeviceID.
CIMObjectPath chunkNamingPath(const CIMObjectPath& target, const std::string& deviceId) {
  std::string instanceId;
  // Only the presence of the key matters here; the text read into instanceId is not used further.
  if (keyString(target, "InstanceID", instanceId)) return target;
  CIMObjectPath named(target);
  // The new key list goes to a copy, so the lookup works with InstanceID while the caller's target
  // keeps its own keys.
  named.setKeyBindings(
      {CIMProperty("InstanceID", CIMValue<std::string>(deviceId, false, false), true, PDT_STRING, false)});
  return named;
}

_REZIF_Return synchronizeTarget(const CIMObjectPath& path, const CIMMethodParam& in, const char* routine, bool fix) {
  uint16_t controller = 0;
  _REZIF_Return result = serviceControllerNumber(path, routine, controller);
  if (result != REZIF_SUCCESS) return result;
  CIMObjectPath target;
  if ((result = targetOf(in, routine, true, target)) !=
      REZIF_SUCCESS)
    return result;
  std::string deviceId;
  uint64_t extentController = 0;
  // The controller is the part before the first underscore: 1_0_5 gives 1. Without an underscore,
  // find returns npos and the whole DeviceID must be the number.
  if (!keyString(target, "DeviceID", deviceId) ||
      !parseDecimal(deviceId.substr(0, deviceId.find('_')), kLargestController, extentController)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Target has no DeviceID naming its controller", routine);
    return REZIF_INVALID_PARAM;
  }
  // A target of another controller is not the service's to check.
  if (extentController != controller) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Target controller %u, Service controller %u do not match", routine,
              static_cast<unsigned>(extentController), static_cast<unsigned>(controller));
    return REZIF_INVALID_PARAM;
  }
  uint32_t logicalDrive = 0;
  CIMObjectPath chunk = chunkNamingPath(target, deviceId);
  // Without this refusal the initial 0 in logicalDrive could reach the command below and start a
  // check of logical drive 0.
  if (!CommonFunctions::findVdID(chunk, logicalDrive)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Target is no extent of a logical drive", routine);
    return REZIF_INVALID_PARAM;
  }
  _vdiskIdf drive;
  drive.adapterId = controller;
  drive.logicalDriveId = static_cast<int>(static_cast<uint16_t>(logicalDrive));
  STORLIB_NS::Ret ret;
  // The wrapper's code is passed on as the method's result; whatever it reports in ret is not read
  // here.
  return static_cast<_REZIF_Return>(rezifSynchronizeLogicalDrive(drive, fix, ret));
}

}  // namespace

_REZIF_Return RezifExCheckParityConsistency(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  return synchronizeTarget(path, in, "RezifExCheckParityConsistency", false);
}

_REZIF_Return RezifExRepairParity(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  return synchronizeTarget(path, in, "RezifExRepairParity", true);
}

_REZIF_Return RezifExRebuildStorageExtent(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  static const char* kRoutine = "RezifExRebuildStorageExtent";
  uint16_t controller = 0;
  _REZIF_Return result = serviceControllerNumber(path, kRoutine, controller);
  if (result != REZIF_SUCCESS) return result;
  CIMObjectPath target;
  if ((result = targetOf(in, kRoutine, false, target)) !=
      REZIF_SUCCESS)
    return result;
  // The class name must match exactly, including case, before the associations are asked for.
  if (target.getClassName() != "QEL_StorageExtent") {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Parameter %s invalid, %s passed, %s expected.", kRoutine, "Target",
              target.getClassName().c_str(), "QEL_StorageExtent");
    return REZIF_INVALID_PARAM;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "%s :: StorageExtent recieved : %s", kRoutine, target.toString().c_str());
  std::vector<CIMObjectPath> pools;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade != nullptr) {
    std::string association = "QEL_ConcretePoolConcreteDependency";
    std::string role;
    std::string resultRole;
    // The paths collected in pools are asked for by this class, and the part of their InstanceID
    // before the first underscore is read as the controller, so 1_0 stands for controller 1.
    std::string resultClass = "QEL_ConcreteStorageExtent";
    facade->associatorsNames(target, association, pools, role, resultRole, resultClass);
  }
  std::string poolId;
  // keyString leaves poolId alone when it fails, so among several paths the last one with a text
  // InstanceID decides.
  for (const CIMObjectPath& pool : pools) keyString(pool, "InstanceID", poolId);
  // Starts at 0 so that the refusal below has a defined number to log even when no controller
  // could be read.
  uint64_t poolController = 0;
  // Without a pool there is no controller to compare.
  if (!parseDecimal(poolId.substr(0, poolId.find('_')), kLargestController, poolController) ||
      poolController != controller) {
    KyvLogMsg(KYV_LOG_ERROR, "Storage Extent Controller id : %d, Service Controller id : %d, do not match.",
              static_cast<int>(poolController), static_cast<int>(controller));
    return REZIF_INVALID_PARAM;
  }
  // Success means only that the target's controller is the service's own; no rebuild has been
  // started.
  return REZIF_SUCCESS;
}

ACCESS_NAMESPACE_END
