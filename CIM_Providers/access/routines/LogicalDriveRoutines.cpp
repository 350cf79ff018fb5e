/*
 * Starts initialization or a consistency run on a logical drive, forces it online, switches its
 * identification on or off, and lists the extents of logical and physical drives. Each routine
 * resolves the drive from the object path, reads its arguments, casts the numbers to the library's
 * enums and returns the library's code. Every refusal of a key or argument returns before the
 * library operation is called. The two listing routines share one template and differ only in the
 * identifier type and its key reader.
 */
#include "CIM_Providers/access/routines/LogicalDriveRoutines.h"

#include <utility>
#include <vector>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/access/wrappers/ChunkDetails.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "RaidLib/Util/EnumDispatchOptions.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The drive of the path; logs the routine's leaving without a library call
// when it is absent or malformed.
_REZIF_Return targetDrive(const CIMObjectPath& path, const char* routine, _vdiskIdf& drive) {
  // The key reader's code is passed on as it is, and drive may be used only after REZIF_SUCCESS.
  const _REZIF_Return result = readLogicalDriveKey(path, drive);
  if (result != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_DEBUG, "%s exits with without calling REZ Func", routine);
  return result;
}

_REZIF_Return finish(unsigned int result, const char* routine) {
  // Only success is logged here; a failure goes back to the client with the library's own code.
  if (result == REZIF_SUCCESS) KyvLogMsg(KYV_LOG_DEBUG, "Returning success form %s", routine);
  return static_cast<_REZIF_Return>(result);
}

// An optional uint16 argument: 0 when absent, refused when present but not
// a uint16 with a value.
_REZIF_Return optionalUint16(const CIMMethodParam& in, const char* name, uint16_t& value) {
  // Set first so that an absent argument leaves 0 behind. Only Refused is an error, which keeps a
  // badly typed value from passing silently for the default.
  value = 0;
  const ArgumentRead read = readUint16Argument(in, name, value);
  if (read != ArgumentRead::Refused) return REZIF_SUCCESS;
  KyvLogMsg(KYV_LOG_DEBUG, "No valid data for %s", name);
  return REZIF_INVALID_PARAM;
}

}  // namespace

_REZIF_Return RezifExInitVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExInitVD Enter");
  _vdiskIdf drive;
  _REZIF_Return result = targetDrive(path, "RezifExInitVD", drive);
  if (result != REZIF_SUCCESS) return result;
  uint16_t method = 0;
  uint16_t priority = 0;
  // The assignment inside the condition keeps the code of the failed read, so the client learns
  // which kind of refusal it was. InitFlag is read first and decides the result when both
  // arguments are bad.
  if ((result = requireArgument(readUint16Argument, in, "InitFlag", "InitFlag", method)) != REZIF_SUCCESS)
    return result;
  if ((result = requireArgument(readUint16Argument, in, "TaskPriority", "Task Priority", priority)) != REZIF_SUCCESS)
    return result;
  KyvLogMsg(KYV_LOG_DEBUG, " RezifExInitVD for LD - %d_%d", drive.adapterId, drive.logicalDriveId);
  STORLIB_NS::Ret ret;
  return finish(rezifInitializeLogicalDrive(drive, static_cast<STORLIB_NS::EnumInitMethod>(method),
                                            static_cast<STORLIB_NS::EnumPriorityLevel>(priority), ret),
                "RezifExInitVD");
}

_REZIF_Return RezifExVerifyVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExVerifyVD Enter");
  _vdiskIdf drive;
  _REZIF_Return result = targetDrive(path, "RezifExVerifyVD", drive);
  if (result != REZIF_SUCCESS) return result;
  bool fix = false;
  // The flag is mandatory, so a caller has to state whether the run may fix what it finds; no
  // default is assumed.
  if ((result = requireArgument(readBoolArgument, in, "bFix", "bFix", fix)) != REZIF_SUCCESS) return result;
  STORLIB_NS::Ret ret;
  return finish(rezifSynchronizeLogicalDrive(drive, fix, ret), "RezifExVerifyVD");
}

_REZIF_Return RezifExForceOnlineLogicalDrive(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExForceOnlineLogicalDrive Enter");
  _vdiskIdf drive;
  _REZIF_Return result = targetDrive(path, "RezifExForceOnlineLogicalDrive", drive);
  if (result != REZIF_SUCCESS) return result;
  uint16_t state = 0;
  uint16_t command = 0;
  uint16_t options = 0;
  if ((result = requireArgument(readUint16Argument, in, "ForceOnlineState",
                                "device state to be force online into", state)) != REZIF_SUCCESS)
    return result;
  // Command and options may be left out and then reach the library as 0, while the state above
  // must be given. A request with only "ForceOnlineState" set to 1 therefore sends 1, 0, 0.
  if ((result = optionalUint16(in, "ForceOnlineCommand", command)) != REZIF_SUCCESS) return result;
  if ((result = optionalUint16(in, "ForceOnlineOptions", options)) != REZIF_SUCCESS) return result;
  STORLIB_NS::Ret ret;
  const unsigned int answer = rezifSetLDState(drive, static_cast<STORLIB_NS::EnumLogicalDeviceState>(state),
                                              static_cast<STORLIB_NS::EnumLogicalDeviceFOCmd>(command),
                                              static_cast<unsigned long>(options), ret);
  // Both outcomes are logged here, so this routine does not use finish, which is silent on
  // failure.
  KyvLogMsg(KYV_LOG_DEBUG, answer == REZIF_SUCCESS ? "Returning success from RezifExForceOnlineLogicalDrive"
                                                   : "Return failure from RezifExForceOnlineLogicalDrive");
  return static_cast<_REZIF_Return>(answer);
}

_REZIF_Return RezifExLocateVirtualDisk(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  rezMethodTrace trace("RezifExLocateVirtualDisk");
  bool locate = false;
  // The argument is read before the drive key, the other way round from the routines above, so a
  // request lacking both gets the argument's code.
  _REZIF_Return result = requireArgument(readBoolArgument, in, "locateIN", "locateIN", locate);
  if (result != REZIF_SUCCESS) return result;
  _vdiskIdf drive;
  result = readLogicalDriveKey(path, drive);
  if (result != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_DEBUG, "LOCATE not invoked!");
    return result;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExLocateVirtualDisk for LD - %d_%d", drive.adapterId, drive.logicalDriveId);
  // The library switches identification on for option 0 and off for 1.
  STORLIB_NS::Ret ret;
  // The option is inverted against the flag: locateIN true sends 0, false sends 1.
  const unsigned int answer =
      rezifLocateDevice(drive, static_cast<STORLIB_NS::EnumIdentifyOption>(locate ? 0 : 1), ret);
  if (answer != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_DEBUG, "LOCATE: Failed!");
  return static_cast<_REZIF_Return>(answer);
}

namespace {

// The extents of the path's drive as "Partition", on paths in the request's
// host and namespace. A list cut short is no answer: its consumers would work
// on part of it.
template <typename Target, typename ReadKey>
_REZIF_Return listExtents(const CIMObjectPath& path, CIMMethodParam& out, ReadKey readKey) {
  // Target is named by the caller because it cannot be deduced from readKey alone; it picks both
  // the identifier filled from the path and the type handed to the chunk lookup.
  Target target;
  const _REZIF_Return result = readKey(path, target);
  if (result != REZIF_SUCCESS) return result;
  std::vector<CIMInstance> extents;
  const unsigned int listed = RezIfExGetChunkDetails(target, extents);
  // The out argument is added only after this test, so a failed lookup leaves no "Partition"
  // behind, not even the extents gathered so far.
  if (listed != REZIF_SUCCESS) return static_cast<_REZIF_Return>(listed);
  // One path without keys serves all extents; it carries only host, namespace and class name.
  const CIMObjectPath extentPath(path.getHostName(), path.getNameSpace(), "QEL_StorageExtent", {});
  // The paths have to be set before the next statement, which moves the extents into the out value
  // and leaves the local vector unfit for further use. A drive without extents gives an empty
  // array and success.
  for (CIMInstance& extent : extents) extent.setPath(extentPath);
  out.addArgument(CIMProperty("Partition", CIMValue<CIMInstance>(std::move(extents), true, false), false,
                              PDT_INSTANCE_ARRAY, false));
  return REZIF_SUCCESS;
}

}  // namespace

_REZIF_Return RezifExGetVDChunk(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  // The logical drive key comes from the same reader that targetDrive uses, but without its log
  // line on failure.
  return listExtents<_vdiskIdf>(path, out, readLogicalDriveKey);
}

_REZIF_Return RezifExGetPDChunk(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  // Here the object path names a physical device, so the key is read as a _pdiskIdf; the rest of
  // the work is the same as for a logical drive.
  return listExtents<_pdiskIdf>(path, out, readDeviceKey);
}

ACCESS_NAMESPACE_END
