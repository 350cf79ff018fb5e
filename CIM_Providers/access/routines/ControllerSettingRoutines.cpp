/*
 * Carries out method calls that change one setting of a controller or act on it as a whole. Each
 * routine first has targetController turn the object path into a controller number, then reads and
 * checks its arguments, and only then calls the wrapper, so a refused call sends no command. Two
 * templates hold the shared sequence: setOneValue for a single argument, statistics for calls that
 * also report a status. The wrapper's own result code goes back to the caller, directly or through
 * finishRoutine. Nothing is kept between calls.
 */
#include "CIM_Providers/access/routines/ControllerSettingRoutines.h"

#include "CIM_Providers/access/routines/ControllerSettingValues.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/routines/RoutineSteps.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;

namespace {

// The global settings and the functional modes: one argument handed to the
// wrapper.
// A value outside `accepted` (when given) is refused with 4 before any
// command.
template <typename T, typename Call>
_REZIF_Return setOneValue(const CIMObjectPath& path, const CIMMethodParam& in,
                          ArgumentRead (*reader)(const CIMMethodParam&, const std::string&, T&), const char* argument,
                          const char* description, const char* wrapper, Call call,
                          bool (*accepted)(uint32_t) = nullptr) {
  // The path is resolved before the argument is read, so a call wrong in both answers with the
  // path's code.
  uint16_t controller = 0;
  _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  T value{};
  if ((result = requireArgument(reader, in, argument, description, value)) != REZIF_SUCCESS) return result;
  // The check takes a uint32_t, so one function serves each argument width: a uint8_t 6 widens to
  // 6 without loss. It has to stay ahead of the call below, because the wrapper acts at once.
  if (accepted != nullptr && !accepted(value)) return REZIF_INVALID_PARAM;
  Ret ret;
  const unsigned int called = call(controller, value, ret);
  // Both texts take exactly one %s, so either can be chosen with the same wrapper argument.
  KyvLogMsg(KYV_LOG_DEBUG, called == REZIF_SUCCESS ? "Returning success from %s" : "Failed to execute %s", wrapper);
  return static_cast<_REZIF_Return>(called);
}

// The statistics: the controller named, the arguments read, the call, then
// "RezStat" whatever it answered.
template <typename Read, typename Call>
_REZIF_Return statistics(const CIMObjectPath& path, const char* routine, CIMMethodParam& out, Read readArguments,
                         Call call) {
  // The routine name is given to targetController here, where setOneValue passes nullptr. A
  // refusal by the path or by readArguments returns before ret exists, so "RezStat" is absent then
  // and present once the call was made.
  KyvLogMsg(KYV_LOG_DEBUG, "%s Enter", routine);
  uint16_t controller = 0;
  _REZIF_Return result = targetController(path, routine, controller);
  if (result != REZIF_SUCCESS) return result;
  KyvLogMsg(KYV_LOG_DEBUG, "%s for CtrlrID - %d", routine, controller);
  // Runs before the call because the two callables may share variables: what this one reads, the
  // other one uses.
  if ((result = readArguments()) != REZIF_SUCCESS) return result;
  Ret ret;
  const unsigned int called = call(controller, ret);
  // Added before the result is looked at, so a failed call still tells the client the status the
  // controller gave.
  addUint32Out(out, "RezStat", static_cast<uint32_t>(ret.getAPIReturn()));
  if (called != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_DEBUG, "%s exits with Failure", routine);
  return static_cast<_REZIF_Return>(called);
}

}  // namespace

_REZIF_Return RezifExSetGlobalMaxSASPhyLinkRate(const CIMObjectPath& path, const CIMMethodParam& in,
                                                CIMMethodParam&) {
  // The value is read as one byte and acceptedLinkRate then lets through 6 or 12: 12 reaches the
  // wrapper as the enum value 12, while 7 is answered with 4 and no command.
  return setOneValue(path, in, readUint8Argument, "GlobalMaxSASPhyLinkRate", "Global Max SAS Phy Link Rate",
                   "rezifSetGlobalMaxSASPhyLinkRate", [](uint16_t controller, uint8_t value, Ret& ret) {
                     return rezifSetGlobalMaxSASPhyLinkRate(controller, STORLIB_NS::EnumGlobalMaxSASPhyLinkRate(value),
                                                            ret);
                   }, acceptedLinkRate);
}

_REZIF_Return RezifExSetGlobalPhysicalDevicesWriteCachePolicy(const CIMObjectPath& path, const CIMMethodParam& in,
                                                              CIMMethodParam&) {
  // Works as the link rate does, with acceptedWriteCachePolicy as the check: 2 is passed on, 3 is
  // refused before the wrapper is called.
  return setOneValue(path, in, readUint8Argument, "GlobalPhysicalDevicesWriteCachePolicy", "Global Physical Devices Write Cache Policy",
                   "rezifSetGlobalPhysicalDevicesWriteCachePolicy", [](uint16_t controller, uint8_t value, Ret& ret) {
                     return rezifSetGlobalPhysicalDevicesWriteCachePolicy(
                         controller, STORLIB_NS::EnumGlobalPhysicalDevicesWriteCachePolicy(value), ret);
                   }, acceptedWriteCachePolicy);
}

_REZIF_Return RezifExRescan(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExRescan Enter");
  uint16_t controller = 0;
  const _REZIF_Return result = targetController(path, "RezifExRescan", controller);
  if (result != REZIF_SUCCESS) return result;
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExRescan for CtrlrID - %d", controller);
  Ret ret;
  // The call takes no in-arguments, and the code it returns is the routine's answer unchanged.
  return static_cast<_REZIF_Return>(RescanDeviceBus(controller, false, ret));
}

_REZIF_Return RezifExSetAlarmState(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  rezMethodTrace trace("RezifExSetAlarmState");
  uint16_t controller = 0;
  _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  uint16_t state = 0;
  // The reader is passed to requireArgument, which turns a missing or unreadable argument into the
  // code returned here; state is used only after success.
  if ((result = requireArgument(readUint16Argument, in, "AlarmState", "Alarm State", state)) != REZIF_SUCCESS)
    return result;
  return finishRoutine(manageAlarmStatus(controller, STORLIB_NS::EnumAlarmState(state)),
                       "Returning success form RezifExSetAlarmState");
}

// Does not use setOneValue because the wrapper needs two values, the priority and the flag for
// running tasks. Both are mandatory, and the wrapper is reached only when both were read and the
// priority was accepted.
_REZIF_Return RezifExSetDefTaskPrio(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  uint16_t controller = 0;
  _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExSetDefTaskPrio Enter");
  uint16_t priority = 0;
  if ((result = requireArgument(readUint16Argument, in, "priority", "priority", priority)) != REZIF_SUCCESS)
    return result;
  bool applyToRunning = false;
  // The flag has no default: leaving it out is refused, so false must be sent explicitly.
  if (readBoolArgument(in, "bApplyToRunningTasks", applyToRunning) != ArgumentRead::Found) return REZIF_INVALID_PARAM;
  // Checked after both reads and before the cast to the enum, so a number outside the range never
  // becomes a priority level.
  if (!acceptedTaskPriority(priority)) return REZIF_INVALID_PARAM;
  Ret ret;
  return finishRoutine(
      RezifSetDefaultLDTaskPriority(controller, STORLIB_NS::EnumPriorityLevel(priority), applyToRunning, ret),
      "Returning success form RezifExSetDefTaskPrio");
}

_REZIF_Return RezifExSetFunctionalMode(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  // No check is passed, so accepted stays nullptr and the mode goes to the wrapper as it was read.
  return setOneValue(path, in, readUint32Argument, "FunctionalModeType", "Functional Mode", "rezifSetFunctionalMode",
                 [](uint16_t controller, uint32_t mode, Ret& ret) {
                   return rezifSetFunctionalMode(controller, STORLIB_NS::EnumFunctionalMode(mode), ret);
                 });
}

_REZIF_Return RezifExSetConnectorFunctionalMode(const CIMObjectPath& path, const CIMMethodParam& in,
                                                CIMMethodParam&) {
  // The wrapper takes the plain uint32_t, so there is no enum cast as in RezifExSetFunctionalMode.
  return setOneValue(path, in, readUint32Argument, "ConnectorFunctionalMode", "Connector Functional Mode", "rezifSetConnectorFunctionalMode",
                 [](uint16_t controller, uint32_t mode, Ret& ret) {
                   return rezifSetConnectorFunctionalMode(controller, mode, ret);
                 });
}

_REZIF_Return RezifExClearConfig(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam&) {
  uint16_t controller = 0;
  const _REZIF_Return result = targetController(path, nullptr, controller);
  if (result != REZIF_SUCCESS) return result;
  Ret ret;
  // The code is kept in a variable because it is needed twice, for choosing the log line and as
  // the answer. A failure is logged as an error with its number, a success only at debug level.
  const unsigned int cleared = RezifResetConfig(controller, ret);
  if (cleared != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_ERROR, "RezifExClearConfig failed to clear controller %d: %u", controller, cleared);
  } else {
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExClearConfig cleared controller %d", controller);
  }
  return static_cast<_REZIF_Return>(cleared);
}

_REZIF_Return RezifExResetAdvancedStats(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  // There is nothing to read, so the first callable simply reports success and statistics goes
  // straight on to the call.
  return statistics(
      path, "RezifExResetAdvancedStats", out, [] { return REZIF_SUCCESS; },
      [](uint16_t controller, Ret& ret) { return rezifResetStatisticsCounters(controller, ret); });
}

_REZIF_Return RezifExSetAdvancedStats(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  // Shared by the two lambdas through capture by reference: readEnable fills it, and the second
  // lambda reads it afterwards. It must outlive the statistics call, which it does as a local of
  // this routine.
  uint32_t enable = 0;
  const auto readEnable = [&] {
    if (readUint32Argument(in, "bEnable", enable) != ArgumentRead::Found) {
      KyvLogMsg(KYV_LOG_INFO, "bEnable not present at all");
      return REZIF_INVALID_PARAM;
    }
    // Only off and on are defined.
    return enable > 1 ? REZIF_INVALID_PARAM : REZIF_SUCCESS;
  };
  return statistics(path, "RezifExSetAdvancedStats", out, readEnable, [&](uint16_t controller, Ret& ret) {
    // readEnable has already limited enable to 0 or 1, so the comparison maps 1 to true and 0 to
    // false with no other case left.
    return rezifSetStatisticDataCollectionMode(controller, enable == 1, ret);
  });
}

ACCESS_NAMESPACE_END
