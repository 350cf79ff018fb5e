/*
 * Turns the arguments of the two spare methods into a list of physical drives and a target, which
 * is either a logical drive number or kGlobalSpare, and hands both to a single wrapper call. The
 * service's controller text is read first, because the redundancy set, the pool and the extents
 * are all compared with it. The drive list is built last and must be complete before the wrapper
 * runs, so one bad extent stops the request with no drive changed. Nothing is kept between calls.
 */
#include "CIM_Providers/access/creation/SpareRoutines.h"

#include <vector>

#include "CIM_Providers/access/creation/MethodArguments.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/access/wrappers/SpareWrappers.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Upper bounds for parseDecimal. This one, 2147483647, is the largest 32-bit signed value, so
// channel and device numbers survive the cast to int in drivesOf.
constexpr uint64_t kLargestId = 0x7fffffff;
// 65535; drivesOf uses it as the bound of the adapter number too.
constexpr uint64_t kLargestLogicalDrive = 0xffff;

// Cuts at the first underscore and keeps later ones: "GlobalRedundancySet_0" gives "0" and
// "RedundancySet_0_3" gives "0_3". Text without an underscore gives an empty string.
std::string afterFirst(const std::string& text) {
  const size_t underscore = text.find('_');
  return underscore == std::string::npos ? std::string() : text.substr(underscore + 1);
}

// The service's controller text: everything after the first "_" of "Name".
bool serviceControllerText(const CIMObjectPath& path, const char* routine, std::string& text) {
  // Reads the key from the path itself and fetches no instance. The text is not checked to be a
  // number here; drivesOf parses the equal text of each extent.
  std::string name;
  if (!keyString(path, "Name", name)) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: ObjectPath passed does not contain key %s", routine, "Name");
    return false;
  }
  text = afterFirst(name);
  KyvLogMsg(KYV_LOG_INFO, "KYVSpareConfigurationService objectpath received is:%s", path.toString().c_str());
  return true;
}

// The "InExtents" argument: Absent, Refused (wrong type or null) or Found.
ArgumentRead extentList(const CIMMethodParam& in, std::vector<CIMObjectPath>& extents) {
  CIMProperty argument;
  ArgumentRead read = ArgumentRead::Absent;
  // Goes through all arguments, so one InExtents of a wrong type or with a null value refuses the
  // call even if another is good. The callers stop only at Refused, which lets an absent argument
  // go on as an empty drive list.
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    const CIMProperty candidate = in.getArgument(i);
    if (!CommonFunctions::sameName(candidate.getName(), "InExtents")) continue;
    if (candidate.getType() != PDT_REFERENCE_ARRAY) {
      noteArgumentTypeRefusal("InExtents", PDT_REFERENCE_ARRAY, candidate.getType());
      KyvLogMsg(KYV_LOG_ERROR, "User passed %s is Invalid data type.String array is expected", "InExtents");
      return ArgumentRead::Refused;
    }
    // Null is refused, but an array that is present and empty counts as Found with no extents.
    if (candidate.objectPathValue().m_isNull) {
      KyvLogMsg(KYV_LOG_ERROR, "User has to pass InExtents");
      return ArgumentRead::Refused;
    }
    extents = candidate.objectPathValue().m_data;  // a later one replaces an earlier one
    read = ArgumentRead::Found;
  }
  return read;
}

// The drives of the extents, each on the service's controller with a
// channel and device in numbers; false at the first that is not.
bool drivesOf(const std::vector<CIMObjectPath>& extents, const std::string& controller, const char* routine,
              std::vector<_pdiskIdf>& drives) {
  // The drives found before a bad extent stay in the output, so the list may be used only when the
  // result is true.
  for (const CIMObjectPath& extent : extents) {
    if (extent.getKeyBindings().empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid Storage Extent Passed, Extent has no key properties.", routine);
      return false;
    }
    std::string deviceId;
    if (!keyString(extent, "DeviceID", deviceId) || deviceId.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid Inextent Passed, No DeviceID");
      return false;
    }
    // Positions count from 1: "0_1_5" is controller 0, channel 1, device 5. The controller is
    // compared as text first, then all three parts are parsed.
    const std::string extentController = CommonFunctions::getStringAtPosition(deviceId, 1, '_');
    if (extentController != controller) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid Parameter, Extent Controller ID : %s, Service Controller ID : %s does not match",
                routine, extentController.c_str(), controller.c_str());
      return false;
    }
    uint64_t adapter = 0;
    uint64_t channel = 0;
    uint64_t device = 0;
    // All three numbers must be in range before a drive is filled in, so the casts below lose
    // nothing.
    if (!parseDecimal(extentController, kLargestLogicalDrive, adapter) ||
        !parseDecimal(CommonFunctions::getStringAtPosition(deviceId, 2, '_'), kLargestId, channel) ||
        !parseDecimal(CommonFunctions::getStringAtPosition(deviceId, 3, '_'), kLargestId, device)) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid Parameter, Extent DeviceID : %s does not name a drive", routine,
                deviceId.c_str());
      return false;
    }
    _pdiskIdf drive;
    drive.adapterId = static_cast<int>(adapter);
    drive.channelId = static_cast<int>(channel);
    drive.deviceId = static_cast<int>(device);
    drives.push_back(drive);
  }
  return true;
}

// A reference argument's first path; Refused for another type, a null value
// or no path.
ArgumentRead firstReference(const CIMProperty& argument, const char* name, CIMObjectPath& path) {
  if (argument.getType() != PDT_REFERENCE) {
    noteArgumentTypeRefusal(argument.getName(), PDT_REFERENCE, argument.getType());
    KyvLogMsg(KYV_LOG_ERROR, "User passed \"%s\" is Invalid data type.Reference is expected", name);
    return ArgumentRead::Refused;
  }
  // A null value and an empty path list both come back as Absent, not as Refused.
  // RezifExAssignSpare rejects either result, while RezifExUnassignSpare tells the two cases
  // apart.
  if (argument.objectPathValue().m_isNull || argument.objectPathValue().m_data.empty()) return ArgumentRead::Absent;
  path = argument.objectPathValue().m_data.front();
  return ArgumentRead::Found;
}

// "N_L": controller text N and logical drive L (16 bits).
bool poolIdentifier(const std::string& text, std::string& controller, uint32_t& logicalDrive) {
  // Everything after the first underscore is parsed as the drive number: "0_3" gives "0" and 3.
  // The outputs are written only on success, so a caller's default survives a failure.
  const size_t underscore = text.find('_');
  if (underscore == std::string::npos) return false;
  uint64_t value = 0;
  if (!parseDecimal(text.substr(underscore + 1), kLargestLogicalDrive, value)) return false;
  controller = text.substr(0, underscore);
  logicalDrive = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

// Makes the named drives spares of the redundancy set. The set's id decides between a global spare
// and one dedicated to a logical drive, and either kind must belong to the service's controller.
_REZIF_Return RezifExAssignSpare(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  static const char* kRoutine = "RezifExAssignSpare";
  rezMethodTrace trace(kRoutine);
  std::string controller;
  if (!serviceControllerText(path, kRoutine, controller)) return REZIF_INVALID_PARAM;

  CIMProperty redundancy;
  if (!findArgument(in, "RedundancySet", redundancy)) {
    KyvLogMsg(KYV_LOG_INFO, "[] RedundancySet not present at all");
    return REZIF_INVALID_PARAM;
  }
  // A RedundancySet of another type passes this step and is refused in the loop below, where
  // firstReference also notes the type. Before that, a bad InExtents ends the call.
  if (redundancy.getType() == PDT_REFERENCE) {
    if (redundancy.objectPathValue().m_isNull || redundancy.objectPathValue().m_data.empty()) {
      KyvLogMsg(KYV_LOG_INFO, "[] RedundancySet present, but value passed as NULL");
      return REZIF_INVALID_PARAM;
    }
    KyvLogMsg(KYV_LOG_INFO, "[] RedundancySet present, with valid value = %s",
              redundancy.objectPathValue().m_data.front().toString().c_str());
  }

  std::vector<CIMObjectPath> extents;
  if (extentList(in, extents) == ArgumentRead::Refused) return REZIF_INVALID_PARAM;
  // The last "RedundancySet" decides the kind.
  bool global = false;
  CIMObjectPath chosen;
  std::string setId;
  // Each RedundancySet is checked, so a bad one refuses the call even when a good one follows.
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    const CIMProperty argument = in.getArgument(i);
    if (!CommonFunctions::sameName(argument.getName(), "RedundancySet")) continue;
    CIMObjectPath set;
    if (firstReference(argument, "RedundancySet", set) != ArgumentRead::Found) return REZIF_INVALID_PARAM;
    const std::vector<CIMProperty> keys = set.getKeyBindings();
    // Looks at the first key whatever its name, and needs a string with a value, because front()
    // is called on it next.
    if (keys.empty() || keys.front().getType() != PDT_STRING || keys.front().stringValue().m_data.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid RedundancySet passed, it has no identifier");
      return REZIF_INVALID_PARAM;
    }
    setId = keys.front().stringValue().m_data.front();
    // "GlobalRedundancySet_0" is global; other ids are tested in the dedicated branch below.
    global = CommonFunctions::getStringAtPosition(setId, 1, '_') == "GlobalRedundancySet";
    chosen = set;
  }

  // Keeps this value for a global set; only the dedicated branch overwrites it, through
  // poolIdentifier.
  uint32_t logicalDrive = kGlobalSpare;
  if (global) {
    // The global set of another controller, or of none, is no set of this
    // service: its drives would become spares of a set the client did not
    // name.
    if (afterFirst(setId) != controller) {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid RedundancySet passed, %s is not the global set of controller %s",
                setId.c_str(), controller.c_str());
      return REZIF_INVALID_PARAM;
    }
  } else {
    std::string instanceId;
    // The result can be ignored, since an id left empty fails the name test that follows.
    keyString(chosen, "InstanceID", instanceId);
    if (CommonFunctions::getStringAtPosition(instanceId, 1, '_') != "RedundancySet") {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid RedundancySet passed, %s names no redundancy set", instanceId.c_str());
      return REZIF_INVALID_PARAM;
    }
    std::string setController;
    // "RedundancySet_0_3" is cut to "0_3", which gives controller "0" and logical drive 3.
    if (!poolIdentifier(afterFirst(instanceId), setController, logicalDrive) || setController != controller) {
      KyvLogMsg(KYV_LOG_ERROR, "Invalid RedundancySet passed, belongs to different controller");
      return REZIF_INVALID_PARAM;
    }
  }
  std::vector<_pdiskIdf> drives;
  if (!drivesOf(extents, controller, kRoutine, drives)) return REZIF_INVALID_PARAM;
  STORLIB_NS::Ret ret;
  // The target set above tells the wrapper which kind of spare to make, and its code is the
  // method's answer.
  return static_cast<_REZIF_Return>(rezifCreateSpare(drives, ret, logicalDrive));
}

// Releases the named drives from one role: dedicated to the logical drive of InPool, or global
// when InPool is missing or null.
_REZIF_Return RezifExUnassignSpare(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  static const char* kRoutine = "RezifExUnassignSpare";
  rezMethodTrace trace(kRoutine);
  std::string controller;
  if (!serviceControllerText(path, kRoutine, controller)) return REZIF_INVALID_PARAM;

  std::vector<CIMObjectPath> extents;
  if (extentList(in, extents) == ArgumentRead::Refused) return REZIF_INVALID_PARAM;
  bool dedicated = false;
  uint32_t logicalDrive = 0;
  CIMProperty pool;
  if (findArgument(in, "InPool", pool)) {
    CIMObjectPath poolPath;
    const ArgumentRead read = firstReference(pool, "InPool", poolPath);
    if (read == ArgumentRead::Refused) return REZIF_INVALID_PARAM;
    // A pool named but not readable (no path, no InstanceID) is refused:
    // read as absent it would release the drives' global role instead.
    if (read == ArgumentRead::Absent && !pool.objectPathValue().m_isNull) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid Parameter, InPool holds no pool", kRoutine);
      return REZIF_INVALID_PARAM;
    }
    if (read == ArgumentRead::Found) {
      std::string instanceId;
      if (!keyString(poolPath, "InstanceID", instanceId)) {
        KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid Parameter, InPool %s has no InstanceID", kRoutine,
                  poolPath.toString().c_str());
        return REZIF_INVALID_PARAM;
      }
      // The pool must be one of the service's controller.
      std::string poolController;
      // A pool's InstanceID is "N_L" without a leading name, so it is parsed whole, unlike the id
      // of a redundancy set.
      if (!poolIdentifier(instanceId, poolController, logicalDrive) || poolController != controller) {
        KyvLogMsg(KYV_LOG_ERROR, "%s :: Invalid Parameter, Pool : %s, Service Controller ID : %s does not match",
                  kRoutine, instanceId.c_str(), controller.c_str());
        return REZIF_INVALID_PARAM;
      }
      dedicated = true;
    }
  }
  // Every extent, and every drive's role, is checked before any drive is
  // released.
  std::vector<_pdiskIdf> drives;
  if (!drivesOf(extents, controller, kRoutine, drives)) return REZIF_INVALID_PARAM;
  STORLIB_NS::Ret ret;
  // The flag decides, not the number, because 0 is a valid logical drive: pool "0_0" must release
  // spares of drive 0, not global ones.
  return static_cast<_REZIF_Return>(rezifUnassignSpares(drives, ret, dedicated ? logicalDrive : kGlobalSpare));
}

ACCESS_NAMESPACE_END
