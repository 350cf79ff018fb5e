/*
 * Serves the extrinsic methods that configure, query and clear a controller's SSD cache. Most
 * routines hand onSsdCache one callable that reads the in-arguments and one that makes the library
 * call, and it runs them in that order between the controller lookup and the closing log line. The
 * two callables share the routine's local variables by reference, which holds because both run
 * before onSsdCache returns. Counting routines go through countOf, which adds an out-argument. The
 * dirty-data query and the background check spell the steps out, one because its answer lies in
 * the Ret record, the other because its key names a logical drive.
 */
#include "CIM_Providers/access/routines/SsdCacheRoutines.h"

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/routines/RoutineSteps.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;

namespace {

// The shared shape: trace, controller, entry line, arguments, call, success
// line. readArguments refuses with its own code before anything is sent.
template <typename Read, typename Call>
_REZIF_Return onSsdCache(const CIMObjectPath& path, const char* routine, const char* successLine, Read readArguments,
                         Call call) {
  // Kept as a named local so that it lives until whichever return is taken below; an unnamed
  // temporary would end on this line.
  rezMethodTrace trace(routine);
  uint16_t controller = 0;
  // Null for the routine name means a refused path writes no leaving line; the caller just gets 13
  // for an absent controller or 4 for a malformed one.
  _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  KyvLogMsg(KYV_LOG_DEBUG, "%s Enter", routine);
  // Must come before call, which uses the variables this fills. On a refusal the function returns
  // here with no closing line and nothing sent.
  if ((result = readArguments()) != REZIF_SUCCESS) return result;
  Ret ret;
  // call yields a plain unsigned int, which finishRoutine turns into the routine's result. No
  // failure line is passed, so its default of null applies.
  return finishRoutine(call(controller, ret), successLine);
}

// Lets routines without in-arguments use the same template; succeeding at once takes them straight
// to the call.
_REZIF_Return noArguments() { return REZIF_SUCCESS; }

// The counting routines: the count as a uint64 out-argument on success.
_REZIF_Return countOf(const CIMObjectPath& path, const char* routine, const char* successLine, const char* outName,
                      CIMMethodParam& out,
                      unsigned int (*wrapper)(unsigned short, unsigned long long&, STORLIB_NS::Ret&)) {
  // The wrapper pointer has one fixed signature, so another count query of that form needs just
  // its names and success line.
  return onSsdCache(path, routine, successLine, noArguments, [&](uint16_t controller, Ret& ret) {
    unsigned long long count = 0;
    const unsigned int result = wrapper(controller, count, ret);
    // On failure the out list stays untouched, so a client can't mistake the initial 0 for a count
    // of no drives.
    if (result == REZIF_SUCCESS) addUint64Out(out, outName, count);
    return result;
  });
}

}  // namespace

_REZIF_Return RezifExSetVandrellDirtyPageThreshold(const CIMObjectPath& path, const CIMMethodParam& in,
                                                   CIMMethodParam&) {
  uint32_t threshold = 0;
  return onSsdCache(
      path, "RezifExSetVandrellDirtyPageThreshold", "Returning success form RezifExSetVandrellDirtyPageThreshold",
      [&] {
        // Every outcome other than Found is folded into the one invalid-parameter code, so the
        // client can't tell them apart.
        return readUint32Argument(in, "Threshold", threshold) == ArgumentRead::Found ? REZIF_SUCCESS
                                                                                      : REZIF_INVALID_PARAM;
      },
      [&](uint16_t controller, Ret& ret) { return rezifSetDirtyPageThresholdValue(controller, threshold, ret); });
}

_REZIF_Return RezifExSetVandrellWrite(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  // This starting value is not sent after a refused read, because the refusal ends the routine
  // before the call.
  bool enable = false;
  return onSsdCache(
      path, "RezifExSetVandrellWrite", "Returning success form RezifExSetVandrellWrite",
      [&] { return requireArgument(readBoolArgument, in, "enableWriteVandrelling", "EnableWriteVandrelling", enable); },
      [&](uint16_t controller, Ret& ret) { return rezifSetVandrellWrite(controller, enable, ret); });
}

// Bypasses finishRoutine, so it writes no entry or success line of its own.
_REZIF_Return RezifExHasVandrellDirtyData(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  rezMethodTrace trace("RezifExHasVandrellDirtyData");
  uint16_t controller = 0;
  const _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  Ret ret;
  const unsigned int asked = rezifIsVandrellHasDirtyData(controller, ret);
  // The record is read only after success; otherwise the call's own code goes back and no
  // out-argument is added.
  if (asked != REZIF_SUCCESS) return static_cast<_REZIF_Return>(asked);
  // The controller's answer travels in the record's status field.
  addUint32Out(out, "DirtyDataStatus", static_cast<uint32_t>(ret.getAPIReturn()));
  return REZIF_SUCCESS;
}

_REZIF_Return RezifExStartVandrellCoherencyCheck(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  return onSsdCache(path, "RezifExStartVandrellCoherencyCheck",
                    "Returning success form RezifExStartVandrellCoherencyCheck", noArguments,
                    [](uint16_t controller, Ret& ret) { return rezifStartVandrellCoherencyCheck(controller, ret); });
}

_REZIF_Return RezifExClearVandrellPool(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  return onSsdCache(path, "RezifExClearVandrellPool", "Returning success form RezifExClearVandrellPool", noArguments,
                    [](uint16_t controller, Ret& ret) { return rezifClearVandrellPool(controller, ret); });
}

_REZIF_Return RezifExSetVandrellWriteDisableAll(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  return onSsdCache(path, "RezifExSetVandrellWriteDisableAll",
                    "Returning success from RezifExSetVandrellWriteDisableAll", noArguments,
                    [](uint16_t controller, Ret& ret) { return rezifSetVandrellWriteDisableAll(controller, ret); });
}

_REZIF_Return RezifExSetVandrellFetchRate(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  // Read as a uint64, unlike the threshold and the read and write factors, which are uint32.
  uint64_t rate = 0;
  return onSsdCache(
      path, "RezifExSetVandrellFetchRate", "Returning success form RezifExSetVandrellFetchRate",
      [&] { return requireArgument(readUint64Argument, in, "FetchRate", "Fetch Rate", rate); },
      [&](uint16_t controller, Ret& ret) { return rezifSetVandrellFlushAndFetchRate(controller, rate, ret); });
}

// Follows the order of onSsdCache but takes its target from the logical drive key, which the
// template doesn't read.
_REZIF_Return RezifExSetVandrellBgCheck(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  rezMethodTrace trace("RezifExSetVandrellBgCheck");
  _vdiskIdf pool;
  _REZIF_Return result = readLogicalDriveKey(path, pool);
  if (result != REZIF_SUCCESS) return result;
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExSetVandrellBgCheck Enter");
  bool enable = false;
  if ((result = requireArgument(readBoolArgument, in, "enableVandrellBgCheck", "EnableVandrellBgCheck", enable)) !=
      REZIF_SUCCESS)
    return result;
  Ret ret;
  // Of the key, just adapterId is used, narrowed to unsigned short for the library call.
  return finishRoutine(rezifSetVandrellBgCheck(static_cast<unsigned short>(pool.adapterId), enable, ret),
                       "Returning success form RezifExSetVandrellBgCheck");
}

_REZIF_Return RezifExSetVandrellRWFactor(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  uint32_t readFactor = 0;
  uint32_t writeFactor = 0;
  return onSsdCache(
      path, "RezifExSetVandrellRWFactor", "Returning success from RezifExSetVandrellRWFactor",
      [&] {
        // The read factor comes first, so with both arguments missing the client gets the refusal
        // for that one. Both must be read before the single call that sets them together.
        const _REZIF_Return read = requireArgument(readUint32Argument, in, "readFactor", "Read Factor", readFactor);
        if (read != REZIF_SUCCESS) return read;
        return requireArgument(readUint32Argument, in, "writeFactor", "Write Factor", writeFactor);
      },
      [&](uint16_t controller, Ret& ret) { return rezifSetVandrellRWFactor(controller, readFactor, writeFactor, ret); });
}

_REZIF_Return RezifExGetNumVandrellAssignedDrives(const CIMObjectPath& path, const CIMMethodParam&,
                                                  CIMMethodParam& out) {
  return countOf(path, "RezifExGetNumVandrellAssignedDrives", "Returning success form RezifExGetNumVandrellAssignedDrives",
                 "numDrives", out, rezifExGetNumVandrellAssignedDrives);
}

_REZIF_Return RezifExGetMaxNumVandrellAssignedDrives(const CIMObjectPath& path, const CIMMethodParam&,
                                                     CIMMethodParam& out) {
  return countOf(path, "RezifExGetMaxNumVandrellAssignedDrives",
                 "Returning success form RezifExGetMaxNumVandrellAssignedDrives", "maxNumDrives", out,
                 rezifExGetMaxNumVandrellAssignedDrives);
}

ACCESS_NAMESPACE_END
