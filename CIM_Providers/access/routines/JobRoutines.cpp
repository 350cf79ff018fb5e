/*
 * Stops a background job or changes its priority through the library. Both routines first go
 * through readJobRequest, which yields the requested number and the job or else a refusal, and
 * both set priorities through setPriority. Nothing is kept between calls.
 */
#include "CIM_Providers/access/routines/JobRoutines.h"

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;

namespace {

constexpr uint16_t kStopFirst = 3, kStopLast = 5;
// States from this base upwards carry the priority as their offset: 32769 - 32768 = 1.
constexpr uint16_t kPriorityStateBase = 32768;

struct Job {
  uint16_t controller = 0;
  uint32_t task = 0;
};

// The mandatory argument, no time-out, then the job of the path.
_REZIF_Return readJobRequest(const CIMObjectPath& path, const CIMMethodParam& in, const char* argument,
                             const char* missingLine, const char* exitLine, uint16_t& value, Job& job) {
  // The value and the time-out are judged before the job key, so a request that lacks both value
  // and key is refused for the value. Only these two refusals write exitLine to the trace.
  if (readUint16Argument(in, argument, value) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", missingLine);
    KyvTrace(exitLine);
    return REZIF_INVALID_PARAM;
  }
  // A time-out is not supported, whatever its value (null too); one of
  // another type than datetime is noted as such by the reader.
  std::string timeout;
  // The test is against Absent, not Found, so that an argument of the wrong type, which the reader
  // does not report as Found, is refused as well.
  if (readDateTimeArgument(in, "TimeoutPeriod", timeout) != ArgumentRead::Absent) {
    KyvLogMsg(KYV_LOG_ERROR, "Use Of Timeout Parameter Not Supported");
    KyvTrace(exitLine);
    return REZIF_INVALID_PARAM;
  }
  return readJobKey(path, job.controller, job.task);
}

_REZIF_Return setPriority(const Job& job, uint16_t priority) {
  Ret ret;
  const unsigned int result =
      RezifSetTaskPriority(job.controller, job.task, STORLIB_NS::EnumPriorityLevel(priority), ret);
  if (result != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_ERROR, "Failed to execute RezifSetTaskPriority");
  return static_cast<_REZIF_Return>(result);
}

}  // namespace

_REZIF_Return RezifExJobRequestedStateChange(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvTrace("Entering QelREZIfExecute::RezifExJobRequestedStateChange()");
  uint16_t state = 0;
  Job job;
  const _REZIF_Return result = readJobRequest(path, in, "RequestedState", "RequestedState is empty, it is a mandatory field",
                                              "Exiting QelREZIfExecute::RezifExJobRequestedStateChange()", state, job);
  if (result != REZIF_SUCCESS) return result;
  // States 3, 4 and 5 lead to the same abort; which of them was asked for is not passed on.
  if (state >= kStopFirst && state <= kStopLast) {
    Ret ret;
    const unsigned int aborted = RezifAbortTask(job.controller, job.task, ret);
    if (aborted != REZIF_SUCCESS) KyvLogMsg(KYV_LOG_ERROR, "Failed to execute RezifAbortTask");
    return static_cast<_REZIF_Return>(aborted);
  }
  // The sum is computed in at least int width, so the upper bound cannot wrap at 16 bits, and the
  // lower bound keeps the subtraction from going below zero. A state between the ranges, such as
  // 6, falls through to the refusal.
  if (state >= kPriorityStateBase && state <= kPriorityStateBase + kHighestTaskPriority) {
    return setPriority(job, static_cast<uint16_t>(state - kPriorityStateBase));
  }
  KyvLogMsg(KYV_LOG_ERROR, "Invalid RequestedState Parameter Value");
  return REZIF_INVALID_PARAM;
}

_REZIF_Return RezifExJobTaskPriorityChange(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvTrace("Entering QelREZIfExecute::RezifExJobTaskPriorityChange()");
  uint16_t priority = 0;
  Job job;
  const _REZIF_Return result = readJobRequest(path, in, "PriorityLevel", "priorityLevel is empty, it is a mandatory field",
                                              "Exiting QelREZIfExecute::RezifExJobTaskPriorityChange()", priority, job);
  if (result != REZIF_SUCCESS) return result;
  // Here the number is the priority itself, with no base to subtract, and it must be checked
  // before setPriority casts it to the library's enum.
  if (!acceptedTaskPriority(priority)) return REZIF_INVALID_PARAM;
  return setPriority(job, priority);
}

ACCESS_NAMESPACE_END
