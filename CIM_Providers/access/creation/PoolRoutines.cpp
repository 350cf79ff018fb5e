/*
 * Turns the arguments of three pool methods into a controller, drives, a level and a size for the
 * creation engine, the migration engine or the delete call. The controller text of the object a
 * method is invoked on is the yardstick: ids in goals, pools and extents are compared with it as
 * text. Refusals go back before an engine is loaded or a drive deleted. The goal's level decides
 * how InPools is read, and a Pool reference chooses migration over creation. The creation engine
 * holds its request between loading and executing, so those calls stay paired and in order.
 */
#include "CIM_Providers/access/creation/PoolRoutines.h"

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "CIM_Providers/access/creation/GoalLevel.h"
#include "CIM_Providers/access/creation/MemberDriveChecks.h"
#include "CIM_Providers/access/creation/MethodArguments.h"
#include "CIM_Providers/access/creation/PathEntries.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/access/creation/StorLibModify.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Both forms are kept because they serve different calls: the text is compared with the prefixes
// of client ids, the number goes to the library, the engines and the delete call.
// "qelController_0" gives "0" and 0.
struct ServiceController {
  std::string text;
  uint16_t number = 0;
};

// The controller of the service instance the method was invoked on, from
// its "SystemName"; false when there is none or it is malformed.
bool serviceControllerOf(const CIMObjectPath& path, ServiceController& controller) {
  std::vector<CIMInstance> service = instancesOf(path);
  std::string systemName;
  // The empty test must come first, since front() on an empty vector is undefined.
  if (service.empty() || !propertyString(service.front(), "SystemName", systemName)) {
    KyvLogMsg(KYV_LOG_ERROR, "Could not read the controller of the service : %s", path.toString().c_str());
    return false;
  }
  if (!serviceController(systemName, controller.text, controller.number)) {
    KyvLogMsg(KYV_LOG_ERROR, "Could not read the controller of the service : %s", path.toString().c_str());
    return false;
  }
  return true;
}

// A concrete pool's "InstanceID" ("N_L"): its controller text and drive.
bool concretePool(const std::string& instanceId, std::string& controllerText, uint32_t& logicalDrive) {
  _vdiskIdf drive;
  if (!parseLogicalDriveId(instanceId, drive)) return false;
  // The prefix is cut from the id as the client wrote it, because callers compare it as text with
  // the service's controller: "0_3" gives "0" and logical drive 3. Both outputs stay untouched
  // when the id does not parse.
  controllerText = instanceId.substr(0, instanceId.find('_'));
  logicalDrive = static_cast<uint32_t>(drive.logicalDriveId);
  return true;
}

// With a detail, the text is itself the printf format and must hold exactly one %s; without one it
// is printed as plain data. The return value is fixed, so callers can end with "return
// refused(...)" for argument problems.
_REZIF_Return refused(const char* routine, const char* text, const std::string& detail = "") {
  if (detail.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", text);
  } else {
    KyvLogMsg(KYV_LOG_ERROR, text, detail.c_str());
  }
  KyvTrace((std::string("Exiting QelREZIfExecute::") + routine + "()").c_str());
  return REZIF_INVALID_PARAM;
}

// The creation level a goal names (from its "ElementName"); empty when the
// goal cannot be read.
std::string levelNameOf(const CIMObjectPath& goal) {
  std::vector<CIMInstance> found = instancesOf(goal);
  std::string name;
  // Asks for exactly one instance, then lets creationLevelName turn the goal and its ElementName
  // into the name that the engines are given.
  if (found.size() == 1 && propertyString(found.front(), "ElementName", name)) return creationLevelName(goal, name);
  return name;
}

// The extent instances of the InExtents entries, each on the service's
// controller, in entry order; their drives as the request's chunks.
_REZIF_Return extentsOf(const CIMObjectPath& path, const std::vector<std::string>& entries,
                        const ServiceController& controller, std::vector<CIMInstance>& extents,
                        STORLIB_NS::LogicalDriveSpec& drivesNamed) {
  static const char* kRoutine = "RezifExCreateOrModifyStoragePool";
  // Holds channel and device as text, for finding repeats. The controller is left out of the pair
  // because an entry gets this far only after matching the service's controller.
  std::set<std::pair<std::string, std::string>> drives;
  for (const std::string& entry : entries) {
    std::string className;
    std::string deviceId;
    std::string systemName;
    if (!readExtentEntry(entry, className, deviceId, systemName))
      return refused(kRoutine, "Malformed InExtent : %s", entry);
    // The part before the first "_" is the controller: "0_1_5" gives "0". An entry of another
    // controller ends the whole request, not just that entry.
    if (deviceId.substr(0, deviceId.find('_')) != controller.text) {
      KyvLogMsg(KYV_LOG_ERROR, "Supplied InExtent class Name is not equal to : %s , OR, ",
                "QEL_RemainingStorageExtent");
      return refused(kRoutine,
                     "Supplied InExtent controllerID mismatches with StorageConfigurationService controllerID : %s",
                     entry);
    }
    // Two extents of one drive would become two chunks at one place.
    const std::pair<std::string, std::string> drive = {CommonFunctions::getStringAtPosition(deviceId, 2, '_'),
                                                       CommonFunctions::getStringAtPosition(deviceId, 3, '_')};
    if (!drives.insert(drive).second)
      return refused(kRoutine, "A drive is named more than once in the request : %s", entry);
    // Only the channel and device are filled in. This list merely tells checkNamedMemberDrives
    // which drives are meant; the engines work from the extent instances instead.
    drivesNamed.addChunk(std::strtoul(drive.first.c_str(), nullptr, 10), std::strtoul(drive.second.c_str(), nullptr, 10),
                         0, 0, 0, static_cast<STORLIB_NS::EnumChunkType>(0));
    // Host and namespace come from the service's path, as readExtentEntry returns none from the
    // entry. The class is the client's, while the two creation class keys are fixed values.
    CIMObjectPath extentPath(
        path.getHostName(), path.getNameSpace(), className,
        {CIMProperty("DeviceID", CIMValue<std::string>(deviceId, false, false), true, PDT_STRING, false),
         CIMProperty("SystemName", CIMValue<std::string>(systemName, false, false), true, PDT_STRING, false),
         CIMProperty("CreationClassName", CIMValue<std::string>("QEL_StorageExtent", false, false), true, PDT_STRING,
                     false),
         CIMProperty("SystemCreationClassName",
                     CIMValue<std::string>("QEL_ControllerComputerSystem", false, false), true, PDT_STRING, false)});
    std::vector<CIMInstance> found = instancesOf(extentPath);
    // Exactly one instance must answer. On a refusal the output lists may already hold earlier
    // entries, so the caller has to drop them, which it does by returning at once.
    if (found.size() != 1) return refused(kRoutine, "Could Not Retrieve Extent : %s", entry);
    extents.push_back(found.front());
  }
  return REZIF_SUCCESS;
}

}  // namespace

// Reads and checks the arguments in a fixed order: service, name, goal, InPools, Size, Pool,
// InExtents. After that come the library and the check of the member drives, and last one of the
// two engines. The InPools step depends on the goal's level, so the goal has to be read before it.
_REZIF_Return RezifExCreateOrModifyStoragePool(const CIMObjectPath& path, const CIMMethodParam& in,
                                               CIMMethodParam&) {
  static const char* kRoutine = "RezifExCreateOrModifyStoragePool";
  KyvTrace("Entering QelREZIfExecute::RezifExCreateOrModifyStoragePool()");
  ServiceController controller;
  if (!serviceControllerOf(path, controller)) return refused(kRoutine, "Invalid StorageConfigurationService passed");

  std::string name;
  // Only a wrong type stops the call; a missing name goes on as an empty string.
  if (readStringArgument(in, "ElementName", name) == ArgumentRead::Refused)
    return refused(kRoutine, "ElementName is not a string");

  std::vector<CIMObjectPath> goals;
  // Stays empty unless exactly one goal is read. An empty level takes the primordial branch below
  // and reaches the engine as it is.
  std::string levelName;
  if (readReferenceArgument(in, "Goal", goals) == ArgumentRead::Found && goals.size() == 1) {
    std::string instanceId;
    std::string goalController;
    // The setting's id carries its controller in several forms, for example
    // "StorageSetting_Generated_0" gives "0", which must equal the service's text before the
    // goal's instance is fetched.
    if (!keyString(goals.front(), "InstanceID", instanceId) || !goalControllerText(instanceId, goalController) ||
        goalController != controller.text)
      return refused(kRoutine, "Supplied Goal controllerID mismatches with StorageConfigurationService controllerID");
    KyvLogMsg(KYV_LOG_DEBUG, "Using the configuration, supplied by goal : %s", goals.front().toString().c_str());
    levelName = levelNameOf(goals.front());
  } else {
    KyvLogMsg(KYV_LOG_DEBUG, "Goal is empty, using default configuration of source storagepool : %s",
              path.toString().c_str());
  }

  std::vector<std::string> inPools;
  if (readStringListArgument(in, "InPools", inPools) != ArgumentRead::Found)
    return refused(kRoutine, "InPools is empty, it is a mandatory field");
  std::vector<uint32_t> members;
  // This is the one level built from existing logical drives, so here InPools names concrete
  // pools: on controller "0" the entries "0_3" and "0_5" give the members 3 and 5. The other
  // levels leave the member list empty.
  if (levelName == "RAID VOLUME") {
    for (const std::string& entry : inPools) {
      std::string className;
      std::string instanceId;
      std::string poolController;
      uint32_t member = 0;
      if (!readInPoolEntry(entry, className, instanceId) || !concretePool(instanceId, poolController, member) ||
          poolController != controller.text)
        return refused(kRoutine,
                       "Supplied Concrete InPool controllerID mismatches with StorageConfigurationService controllerID");
      members.push_back(member);
    }
  } else {
    if (inPools.size() != 1) return refused(kRoutine, "Number of InPools is greater than available primordial pools");
    std::string className;
    std::string instanceId;
    // A primordial pool's InstanceID is the bare controller text, such as "0", so it is compared
    // whole and not cut at an underscore.
    if (!readInPoolEntry(inPools.front(), className, instanceId) || instanceId != controller.text)
      return refused(kRoutine,
                     "Supplied Primordial InPool controllerID mismatches with StorageConfigurationService controllerID");
  }

  // Travels on in bytes, while the creation engine counts in sectors: 1073741824 bytes correspond
  // to 2097152 sectors of 512.
  uint64_t size = 0;
  if (readUint64Argument(in, "Size", size) != ArgumentRead::Found)
    return refused(kRoutine, "Size is empty, it is a mandatory field");

  std::vector<CIMObjectPath> pools;
  bool modify = false;
  uint32_t logicalDrive = 0;
  // One readable Pool reference makes this a migration, and its InstanceID gives the source drive:
  // "0_3" means logical drive 3 of controller 0. Otherwise modify stays false and logicalDrive is
  // not used.
  if (readReferenceArgument(in, "Pool", pools) == ArgumentRead::Found && pools.size() == 1) {
    std::string instanceId;
    std::string poolController;
    if (!keyString(pools.front(), "InstanceID", instanceId) ||
        !concretePool(instanceId, poolController, logicalDrive) || poolController != controller.text)
      return refused(kRoutine, "Supplied Pool controllerID mismatches with StorageConfigurationService controllerID");
    KyvLogMsg(KYV_LOG_DEBUG, "Modifying the supplied storagepool : %s", pools.front().toString().c_str());
    modify = true;
  } else {
    KyvLogMsg(KYV_LOG_DEBUG, "Pool is empty, creating a new storagepool");
  }

  std::vector<std::string> entries;
  if (readStringListArgument(in, "InExtents", entries) != ArgumentRead::Found)
    return refused(kRoutine, "InExtents is empty, it is a mandatory field");
  std::vector<CIMInstance> extents;
  STORLIB_NS::LogicalDriveSpec drivesNamed;
  // The last of the argument checks, as it fetches an instance for each entry; the cheaper text
  // checks have passed by then. extentsOf has already logged the reason, so its code is returned
  // unchanged.
  if (const _REZIF_Return read = extentsOf(path, entries, controller, extents, drivesNamed); read != REZIF_SUCCESS)
    return read;

  QelREZInterface* gateway = QelREZInterface::getInstance();
  // The library is asked for after the arguments have been accepted, so a malformed request gets
  // the argument error even when no library is there.
  STORLIB_NS::StorLibPlugin* library = gateway != nullptr ? gateway->library() : nullptr;
  if (library == nullptr) return REZIF_NO_LIBRARY;
  // A new pool converts a JBOD by the creation engine's rule; a migration
  // takes none.
  if (const _REZIF_Return checked = checkNamedMemberDrives(*library, controller.number, drivesNamed,
                                                           modify ? JbodMembers::Refused : JbodMembers::Converted);
      checked != REZIF_SUCCESS)
    return checked;

  if (!modify) {
    StorLibCreate* engine = StorLibCreate::getInstance();
    // A failed load has already released the request, so executeCreate must not follow it. The
    // engine's 3 and 4 both become REZIF_FAIL here, unlike in the migration branch below.
    if (engine->loadArguments(library, size, name, controller.number, levelName, extents, members) != 0) {
      KyvLogMsg(KYV_LOG_ERROR, "StorLibCreate : LoadArguments Failed");
      return REZIF_FAIL;
    }
    // Needs the request loaded just above and releases it whatever the result, so a retry has to
    // load again.
    if (engine->executeCreate(library) != 0) {
      KyvLogMsg(KYV_LOG_ERROR, "StorLibCreate : Execute Pool/VD Failed");
      return REZIF_FAIL;
    }
    return REZIF_SUCCESS;
  }
  StorLibModify* engine = StorLibModify::getInstance();
  // Takes the source drive in addition to the size, level and extents. ElementName and the InPools
  // members are not passed to this engine.
  const int loaded = engine->loadArguments(library, controller.number, logicalDrive, size, levelName, extents);
  if (loaded != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "StorLibModify : LoadArguments Failed");
    // Only an extent on a drive of the source gives 4: an argument problem.
    return loaded == REZIF_INVALID_PARAM ? REZIF_INVALID_PARAM : REZIF_FAIL;
  }
  if (engine->executeModify(library) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "StorLibModify : Execute Pool/VD Failed");
    return REZIF_FAIL;
  }
  return REZIF_SUCCESS;
}

// Deletes one logical drive, named by a single Pool reference whose InstanceID must carry the
// service's controller. A missing Pool is refused, since there is no default drive to fall back
// on.
_REZIF_Return RezifExDeleteStoragePool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  static const char* kRoutine = "RezifExDeleteStoragePool";
  KyvTrace("Entering QelREZIfExecute::RezifExDeleteStoragePool()");
  ServiceController controller;
  if (!serviceControllerOf(path, controller)) return refused(kRoutine, "Invalid StorageConfigurationService passed");
  std::vector<CIMObjectPath> pools;
  if (readReferenceArgument(in, "Pool", pools) != ArgumentRead::Found || pools.size() != 1) {
    KyvLogMsg(KYV_LOG_DEBUG, "Pool is empty, Mandatory Parameter");
    KyvTrace("Exiting QelREZIfExecute::RezifExDeleteStoragePool()");
    return REZIF_INVALID_PARAM;
  }
  std::string instanceId;
  std::string poolController;
  uint32_t logicalDrive = 0;
  if (!keyString(pools.front(), "InstanceID", instanceId) || !concretePool(instanceId, poolController, logicalDrive) ||
      poolController != controller.text)
    return refused(kRoutine, "Supplied Pool controllerID mismatches with StorageConfigurationService controllerID");
  KyvLogMsg(KYV_LOG_DEBUG, "Deleting the supplied storagepool : %s", pools.front().toString().c_str());
  _vdiskIdf drive;
  // The number comes from the service, not from the pool id; the two controller texts were found
  // equal above, so both mean the same adapter.
  drive.adapterId = controller.number;
  drive.logicalDriveId = static_cast<int>(logicalDrive);
  STORLIB_NS::Ret ret;
  const unsigned int result = rezifDeleteLogicalDrive(drive, ret);
  KyvTrace("Exiting QelREZIfExecute::RezifExDeleteStoragePool()");
  // The wrapper's code goes back to the client as it is; the details in ret are not passed on.
  return static_cast<_REZIF_Return>(result);
}

namespace {

// How many extents a goal's level needs; false for a name that is no
// creation level.
bool minimumExtents(const std::string& levelName, size_t& minimum) {
  STORLIB_NS::EnumRaidLevel level = STORLIB_NS::RAID_UNKNOWN;
  // "JBOD" is no creation level, so a goal with that level name fails here and the caller refuses
  // it.
  if (!creationLevelOfName(levelName, level)) return false;
  // RAID1 asks for 2 extents. The other accepted levels give 1, which rules out nothing but an
  // empty list.
  minimum = level == STORLIB_NS::RAID1 ? 2 : 1;
  return true;
}

}  // namespace

// Runs on a pool, not on the service, so the yardstick is the pool's own InstanceID. It checks the
// goal, gathers the extents of the drives on that controller, and gives references to them if
// there are enough for the goal's level.
_REZIF_Return RezifExGetAvailableExtents(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  static const char* kRoutine = "RezifExGetAvailableExtents";
  KyvTrace("Entering QelREZIfExecute::RezifExGetAvailableExtents()");
  std::vector<CIMInstance> pool = instancesOf(path);
  std::string controllerText;
  // When no pool instance is found the text stays empty. A goal is then refused, because its
  // controller text is a number and cannot match.
  if (!pool.empty()) propertyString(pool.front(), "InstanceID", controllerText);

  size_t minimum = 1;
  std::vector<CIMObjectPath> goals;
  // A goal path without keys counts as no goal: the minimum stays 1 and the free extents are
  // listed without regard to a level.
  if (readReferenceArgument(in, "Goal", goals) == ArgumentRead::Found && goals.size() == 1 &&
      !goals.front().getKeyBindings().empty()) {
    const CIMObjectPath& goal = goals.front();
    std::string instanceId;
    std::string goalController;
    if (!keyString(goal, "InstanceID", instanceId) || !goalControllerText(instanceId, goalController) ||
        goalController != controllerText)
      return refused(kRoutine, "Supplied Goal controllerID mismatches with Primordial Storage Pool controllerID");
    KyvLogMsg(KYV_LOG_DEBUG, "Using the configuration, supplied by goal : %s", goal.toString().c_str());
    std::vector<CIMInstance> found = instancesOf(goal);
    if (found.size() != 1) return refused(kRoutine, "Could Not Retrieve the supplied goal instance : %s", goal.toString());
    std::string levelName;
    if (found.front().getPropertyByName("ElementName") == nullptr ||
        !propertyString(found.front(), "ElementName", levelName))
      return refused(kRoutine, "Could Not Retrieve RAID Level from supplied goal : %s", goal.toString());
    if (!minimumExtents(creationLevelName(goal, levelName), minimum))
      return refused(kRoutine, "Invalid RAID Level obtained from supplied goal : %s", goal.toString());
  } else {
    KyvLogMsg(KYV_LOG_DEBUG, "Goal is empty, returning all available extents");
  }

  std::vector<CIMInstance> extents;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  // Without a facade the list stays empty, and the call ends in success with no AvailableExtents.
  if (facade != nullptr) {
    CIMObjectPath drives(path.getHostName(), path.getNameSpace(), "QEL_DiskDriveView", {});
    std::vector<CIMObjectPath> names;
    facade->enumerateInstanceNames(drives, names);
    for (CIMObjectPath& name : names) {
      std::string deviceId;
      // Drives of all controllers are enumerated, so others are skipped by the prefix of their id:
      // for pool "0", "1_0_4" is passed over.
      if (!keyString(name, "DDDeviceID", deviceId) || deviceId.substr(0, deviceId.find('_')) != controllerText)
        continue;
      CommonFunctions::GetPDChunks(name, 1, extents);
    }
  }
  // As the minimum is at least 1, an empty array is never given out. With a RAID1 goal and a
  // single free extent the argument is left out and the result is still success.
  if (extents.size() >= minimum) {
    std::vector<CIMObjectPath> references;
    for (CIMInstance& extent : extents) {
      CIMObjectPath reference = extent.getPath();
      // The class is changed on a copy of the path, so the extent instance keeps its own.
      reference.setClassName("QEL_RemainingStorageExtent");
      references.push_back(reference);
    }
    out.addArgument(CIMProperty("AvailableExtents", CIMValue<CIMObjectPath>(references, true, false), false,
                                PDT_REFERENCE_ARRAY, false));
  }
  KyvTrace("Exiting QelREZIfExecute::RezifExGetAvailableExtents()");
  return REZIF_SUCCESS;
}

ACCESS_NAMESPACE_END
