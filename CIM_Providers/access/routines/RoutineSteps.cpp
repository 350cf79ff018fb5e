/*
 * Holds the steps that routines share around a library call: reading the target key before it,
 * then logging the outcome and converting the code after it. Two helpers append unsigned
 * out-arguments.
 */
#include "CIM_Providers/access/routines/RoutineSteps.h"

#include "CIM_Providers/access/routines/RoutineArguments.h"

ACCESS_NAMESPACE_BEGIN

namespace {

_REZIF_Return leaveWhenRefused(_REZIF_Return result, const char* routine) {
  // A null routine name suppresses the line; the code is passed on unchanged either way.
  if (result != REZIF_SUCCESS && routine != nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s exits with without calling REZ Func", routine);
  }
  return result;
}

}  // namespace

_REZIF_Return targetController(const CIMObjectPath& path, const char* routine, uint16_t& controller) {
  return leaveWhenRefused(readControllerKey(path, controller), routine);
}

_REZIF_Return targetDevice(const CIMObjectPath& path, const char* routine, _pdiskIdf& device) {
  return leaveWhenRefused(readDeviceKey(path, device), routine);
}

_REZIF_Return finishRoutine(unsigned int result, const char* successLine, const char* failureLine) {
  const char* line = result == REZIF_SUCCESS ? successLine : failureLine;
  // A null line logs nothing. The text goes through "%s", so a percent sign in it is not taken as
  // a format.
  if (line != nullptr) KyvLogMsg(KYV_LOG_DEBUG, "%s", line);
  return static_cast<_REZIF_Return>(result);
}

void addUint32Out(CIMMethodParam& out, const char* name, uint32_t value) {
  out.addArgument(CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false));
}

void addUint64Out(CIMMethodParam& out, const char* name, uint64_t value) {
  out.addArgument(CIMProperty(name, CIMValue<unsigned long long>(value, false, false), false, PDT_UINT64, false));
}

ACCESS_NAMESPACE_END
