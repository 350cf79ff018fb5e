/*
 * Carries out method calls on physical drives and enclosures: a routine turns the object path and
 * the in-arguments into identifiers and plain values, makes one storage library call and returns
 * its code as a _REZIF_Return. Most single-drive routines go through onDrive, which reads the key,
 * logs and finishes, while the routine supplies the library call as a lambda. In-arguments are
 * read before the path's key, so a bad argument is answered first, and a refusal of either returns
 * before the library is called. The out-parameters stay untouched, and no state is kept here
 * between calls.
 */
#include "CIM_Providers/access/routines/PhysicalDriveRoutines.h"

#include <string.h>

#include <memory>
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/routines/RoutineSteps.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/access/wrappers/DriveWrappers.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;

namespace {

// A true "locateIN" maps to 0 and a false one to 1, the reverse of a cast from bool, so the choice
// has to go through these two names.
constexpr int kIdentifyOn = 0;
constexpr int kIdentifyOff = 1;

// A routine on the path's first drive: the entry line, the drive line, the
// call and the success line.
template <typename Call>
_REZIF_Return onDrive(const CIMObjectPath& path, const char* routine, const char* successLine, Call call) {
  _pdiskIdf drive;
  // On a refusal targetDevice has already logged that the library is not called, so its code is
  // returned as it is and call never runs.
  const _REZIF_Return result = targetDevice(path, routine, drive);
  if (result != REZIF_SUCCESS) return result;
  KyvLogMsg(KYV_LOG_DEBUG, " %s for PD - %d_%d_%d", routine, drive.adapterId, drive.channelId, drive.deviceId);
  Ret ret;
  // The library call runs while this argument is evaluated, so finishRoutine sees its code alone;
  // what the library leaves in ret is not read.
  return finishRoutine(call(drive, ret), successLine);
}

// A copy of a secret that is wiped before its memory is released, on every
// way out.
class WipedText {
 public:
  // Sized once, so that no reallocation leaves an unwiped copy behind.
  explicit WipedText(const std::string& text) : m_bytes(text.size() + 1, '\0') {
    // string::copy adds no terminator; the one extra byte, set to '\0' above, provides it. A
    // password of 5 characters takes 6 bytes and can be read as a C string.
    text.copy(m_bytes.data(), text.size());
  }
  // explicit_bzero is used because a plain memset on a buffer about to be freed may be optimised
  // away. The terminator is covered too.
  ~WipedText() { explicit_bzero(m_bytes.data(), m_bytes.size()); }
  // Deleting the copies also keeps the compiler from declaring moves, so the secret stays in the
  // one buffer that the destructor wipes.
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  // The pointer is valid only while this object lives.
  char* data() { return m_bytes.data(); }

 private:
  std::vector<char> m_bytes;
};

}  // namespace

_REZIF_Return RezifExProtectHardDriveSet(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  std::vector<std::string> identifiers;
  // An empty array counts as Found and gives an empty drive list; an absent, null or wrongly typed
  // one is refused.
  if (readStringListArgument(in, "pdiskIdentifiers", identifiers) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for PdiskIdentifiers");
    return REZIF_INVALID_PARAM;
  }
  std::vector<_pdiskIdf> drives;
  for (const std::string& identifier : identifiers) {
    _pdiskIdf drive;
    // One malformed identifier refuses the whole request, because the library is called only after
    // the complete list has been parsed.
    if (!parseDeviceId(identifier, drive)) return REZIF_INVALID_PARAM;
    drives.push_back(drive);
  }
  bool allDrives = false;
  bool protect = false;
  _REZIF_Return result = requireArgument(readBoolArgument, in, "bAllDrives", "bAllDrives", allDrives);
  if (result != REZIF_SUCCESS) return result;
  // Neither boolean has a default: if one is missing or of another type, the call ends with 4 and
  // no protection is changed.
  if ((result = requireArgument(readBoolArgument, in, "bProtect", "bProtect", protect)) != REZIF_SUCCESS) return result;
  Ret ret;
  return finishRoutine(rezifProtectHardDriveSet(drives, allDrives, protect, ret), "rezifProtectHardDriveSet succeeded",
                       "rezifProtectHardDriveSet failed");
}

_REZIF_Return RezifExSecureErase(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExSecureErase Enter");
  // Read in place: no copy of the secret but the wiped one is made.
  const CIMProperty* given = const_cast<CIMMethodParam&>(in).getArgumentByName("SecureErasePassword");
  // Stays empty when no password is given, which becomes a null pointer in the library call. It is
  // declared at function level so that the buffer outlives that call and is wiped on whichever
  // return is taken.
  std::unique_ptr<WipedText> password;
  // The type is checked before the string value is looked at. Noting the refusal lets the adapter
  // report a type mismatch instead of a bare invalid parameter.
  if (given != nullptr && given->getType() != PDT_STRING) {
    noteArgumentTypeRefusal("SecureErasePassword", PDT_STRING, given->getType());
    return REZIF_INVALID_PARAM;
  }
  // A null password is no password, as a missing one.
  if (given == nullptr || given->stringValue().m_isNull) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for secure erase password");
  } else if (given->stringValue().m_data.empty()) {
    // A value that is not null but has an empty list is malformed, so it is refused instead of
    // being taken as "no password"; this test also has to come before front() below.
    return REZIF_INVALID_PARAM;
  } else {
    password = std::make_unique<WipedText>(given->stringValue().m_data.front());
  }
  _pdiskIdf drive;
  // The key is read directly and not through targetDevice, because this routine logs its own line
  // on a refusal.
  const _REZIF_Return result = readDeviceKey(path, drive);
  if (result != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExSecureErase exits without calling REZ Func");
    return result;
  }
  KyvLogMsg(KYV_LOG_DEBUG, " RezifExSecureErase for PD - %d_%d_%d", drive.adapterId, drive.channelId, drive.deviceId);
  Ret ret;
  return finishRoutine(rezifPDiskSecureErase(drive, password ? password->data() : nullptr, ret),
                       "Returning success form RezifExSecureErase");
}

_REZIF_Return RezifExInitPD(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  // The entry line is logged before onDrive reads the path, so that a call refused for its key
  // still shows in the trace.
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExInitPD Enter");
  return onDrive(path, "RezifExInitPD", "Returning success form RezifExInitPD",
                 [](_pdiskIdf drive, Ret& ret) { return rezifInitializeHardDrive(drive, ret); });
}

_REZIF_Return RezifExStartPDTask(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExStartPDTask Enter");
  uint16_t task = 0;
  const _REZIF_Return result = requireArgument(readUint16Argument, in, "TaskID", "Task ID", task);
  if (result != REZIF_SUCCESS) return result;
  return onDrive(path, "RezifExStartPDTask", "Returning success form RezifExStartPDTask",
                 [task](_pdiskIdf drive, Ret& ret) {
                   // A writable array that lives until the library call returns; a string literal
                   // would be read-only.
                   char none[] = "";
                   return rezifStartHardDriveTask(drive, STORLIB_NS::EnumHardDriveTask(task), none, ret);
                 });
}

_REZIF_Return RezifExForceOffline(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExForceOffline Enter");
  return onDrive(path, "RezifExForceOffline", "Returning success form downharddrive",
                 [](_pdiskIdf drive, Ret& ret) { return rezifDownHardDrive(drive, true, ret); });
}

_REZIF_Return RezifExCreateJBOD(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExCreateJBOD Enter");
  return onDrive(path, "RezifExCreateJBOD", "Returning success form RezifExCreateJBOD",
                 [](_pdiskIdf drive, Ret& ret) { return rezifCreateJBOD(drive, ret); });
}

_REZIF_Return RezifExDeleteJBOD(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExDeleteJBOD Enter");
  return onDrive(path, "RezifExDeleteJBOD", "Returning success form RezifExDeleteJBOD",
                 [](_pdiskIdf drive, Ret& ret) { return rezifDeleteJBOD(drive, ret); });
}

_REZIF_Return RezifExAddDrivetoVandrellPool(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExAddDrivetoVandrellPool Enter");
  return onDrive(path, "RezifExAddDrivetoVandrellPool", "Returning success form RezifExAddDrivetoVandrellPool",
                 [](_pdiskIdf drive, Ret& ret) { return rezifAddDriveToVandrellPool(drive, ret); });
}

_REZIF_Return RezifExRemoveDrivetoVandrellPool(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExRemoveDrivetoVandrellPool Enter");
  std::vector<_pdiskIdf> drives;
  // A malformed identifier ends the call before any drive is removed. A path without "DDDeviceID"
  // gives success and an empty list here, not the 13 that the single-drive routines answer.
  const _REZIF_Return result = readDeviceKeys(path, drives);
  if (result != REZIF_SUCCESS) return result;
  for (const _pdiskIdf& drive : drives) {
    KyvLogMsg(KYV_LOG_DEBUG, " RezifExRemoveDrivetoVandrellPool for PD - %d_%d_%d", drive.adapterId, drive.channelId,
              drive.deviceId);
  }
  Ret ret;
  return static_cast<_REZIF_Return>(rezifRemoveDriveFromVandrellPool(drives, ret));
}

_REZIF_Return RezifExUninitializePD(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExUninitializePD Enter");
  return onDrive(path, "RezifExUninitializePD", "Returning success from rezifUninitializeHardDriveSet",
                 [](_pdiskIdf drive, Ret& ret) {
                   // The library function takes a controller and a list, so the drive goes in as a
                   // list of one beside its own adapterId. parseDeviceId has limited that id to
                   // 65535, so the cast to unsigned short loses nothing.
                   std::vector<_pdiskIdf> one{drive};
                   const unsigned int result =
                       rezifUninitializeHardDriveSet(static_cast<unsigned short>(drive.adapterId), one, ret);
                   // The failure is logged inside the lambda because onDrive hands finishRoutine a
                   // success line only.
                   if (result != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_DEBUG, "Failed to execute rezifUninitializeHardDriveSet");
                   return result;
                 });
}

_REZIF_Return RezifExUninitializeHardDriveSet(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  uint16_t controller = 0;
  // Passing nullptr as the routine name keeps targetController from logging a refusal.
  const _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  std::string name;
  // The cache is searched by the full name and not by the parsed number, so "CSName" is read a
  // second time as text. Both reads take the first key of that name, so the number and the text
  // belong to the same controller.
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (key.getName() == "CSName") {
      firstValueOf(key, PDT_STRING, &CIMProperty::stringValue, name);
      break;
    }
  }
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  // Without the cache there is no list of drives to act on, so the routine fails before it reaches
  // the library.
  if (cache == nullptr) return REZIF_FAIL;
  // The text of "CSName" is used as the drives' "DDSystemName" key, which limits the lookup to the
  // drives of that controller.
  std::vector<CIMProperty> keys{CIMProperty("DDSystemName", CIMValue<std::string>(name, false, false), true,
                                            PDT_STRING, true)};
  std::vector<CIMInstance> instances;
  cache->getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", keys, false, instances);
  std::vector<_pdiskIdf> drives;
  for (CIMInstance& instance : instances) {
    std::vector<_pdiskIdf> ofInstance;
    // One malformed identifier refuses the whole set before the library is called, so no drive is
    // uninitialised on the strength of a partly read list.
    if (readDeviceKeys(instance.getPath(), ofInstance) != REZIF_SUCCESS) return REZIF_INVALID_PARAM;
    drives.insert(drives.end(), ofInstance.begin(), ofInstance.end());
  }
  Ret ret;
  return finishRoutine(rezifUninitializeHardDriveSet(controller, drives, ret),
                       "Returning success from rezifUninitializeHardDriveSet",
                       "Failed to execute rezifUninitializeHardDriveSet");
}

_REZIF_Return RezifExSetPDWriteCacheMode(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExSetPDWriteCacheMode Enter");
  bool enable = false;
  // "bWBEnable" is the argument that is looked up; "writecachemode" appears only in the log line
  // of a refusal.
  const _REZIF_Return result = requireArgument(readBoolArgument, in, "bWBEnable", "writecachemode", enable);
  if (result != REZIF_SUCCESS) return result;
  return onDrive(path, "RezifExSetPDWriteCacheMode", "Returning success form RezifExSetPDWriteCacheMode",
                 [enable](_pdiskIdf drive, Ret& ret) { return rezifPDiskSetWriteCacheEnable(drive, enable, ret); });
}

_REZIF_Return RezifExLocatePhysicalDisk(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  rezMethodTrace trace("RezifExLocatePhysicalDisk");
  bool locate = false;
  _REZIF_Return result = requireArgument(readBoolArgument, in, "locateIN", "Task ID", locate);
  if (result != REZIF_SUCCESS) return result;
  _pdiskIdf drive;
  // The steps are written out instead of using onDrive, because a refused key and a failed call
  // each have their own log line here.
  if ((result = readDeviceKey(path, drive)) != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_DEBUG, "LOCATE not invoked!");
    return result;
  }
  KyvLogMsg(KYV_LOG_DEBUG, " %s for PD - %d_%d_%d", "RezifExLocatePhysicalDisk", drive.adapterId, drive.channelId,
            drive.deviceId);
  Ret ret;
  // The null success line means that a successful locate logs nothing at this point.
  return finishRoutine(
      rezifLocateDevice(drive, STORLIB_NS::EnumIdentifyOption(locate ? kIdentifyOn : kIdentifyOff), ret), nullptr,
      "LOCATE: Failed!");
}

_REZIF_Return RezifExLocateEnclosure(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  rezMethodTrace trace("RezifExLocateEnclosure");
  bool locate = false;
  _REZIF_Return result = requireArgument(readBoolArgument, in, "locateIN", "Task ID", locate);
  if (result != REZIF_SUCCESS) return result;
  _pdiskIdf enclosure;
  if ((result = readEnclosureKey(path, enclosure)) != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_ERROR, "LOCATE Not invoked!");
    return result;
  }
  // The channel is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined. The casts through uint32_t keep a sign bit from spreading into the other half. A
  // "Tag" of "0_1_5" gives (1 << 32) | 5 = 4294967301.
  const unsigned long long location = (static_cast<unsigned long long>(static_cast<uint32_t>(enclosure.channelId)) << 32) |
                                      static_cast<uint32_t>(enclosure.deviceId);
  Ret ret;
  // The controller travels as a separate argument because location holds only the channel and the
  // device.
  const unsigned int called =
      oruifBlinkEnclosure(static_cast<unsigned short>(enclosure.adapterId), location,
                          STORLIB_NS::EnumIdentifyOption(locate ? kIdentifyOn : kIdentifyOff), ret);
  // Logged here at error level; finishRoutine would write the line at debug level only.
  if (called != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_ERROR, "LOCATE Failed!");
  return static_cast<_REZIF_Return>(called);
}

ACCESS_NAMESPACE_END
