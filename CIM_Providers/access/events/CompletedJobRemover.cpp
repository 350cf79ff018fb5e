// The completed-job remover: every 20 seconds the finished jobs whose last
// change is more than five minutes old leave the completed jobs, and the
// concrete-job view hears of their deletion.
#include <vector>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "RaidLib/Util/SystemClock.h"

// Periodically clears old finished jobs out of the completed-job provider. The thread sleeps,
// checks for termination, looks up both providers and runs one pass over a listing of the jobs.
// Each job that is finished and old enough is removed from the completed jobs first and then
// announced to the concrete-job provider, if that one is available.
ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kJobRemoverPeriod = 20;
constexpr const char* kCompletedJobClass = "QEL_CompletedJob";
constexpr const char* kConcreteJobClass = "QEL_ConcreteJob";
// The change kind the concrete-job view is told for a removed job.
constexpr auto kJobRemovedEvent = static_cast<_eQELEventType>(4);

// The first value of a property of the instance, when it has one.
template <typename T>
const T* firstValue(CIMInstance& job, const char* name, const CIMValue<T>& (CIMProperty::*member)() const) {
  CIMProperty* property = job.getPropertyByName(name);
  if (property == nullptr || (property->*member)().m_data.empty()) return nullptr;
  return &(property->*member)().m_data.front();
}

// Either sign is enough: 100 percent counts whatever the status says, and a failed job counts at
// 40 percent.
bool isFinished(unsigned short percent, const std::string& status) {
  return percent == 100 || status == "Finished" || status == "Failure" || status == "Preempted" ||
         status == "Terminated";
}

bool isDueForRemoval(CIMInstance& job, time_t now) {
  const unsigned short* percent = firstValue(job, "PercentComplete", &CIMProperty::uint16Value);
  const std::string* status = firstValue(job, "JobStatus", &CIMProperty::stringValue);
  const unsigned long long* modified = firstValue(job, "LastTimeOfModification", &CIMProperty::uint64Value);
  // A job lacking one of the three values cannot be judged and is kept.
  if (percent == nullptr || status == nullptr || modified == nullptr) return false;
  // The subtraction is signed so that a modification time ahead of the clock keeps the job: 1000 -
  // 1010 gives -10, where unsigned arithmetic would wrap to a huge age.
  return isFinished(*percent, *status) &&
         static_cast<long long>(now) - static_cast<long long>(*modified) >= kCompletedJobLifetime;
}

void removeJob(CIMInstance& job, fwf::AbstractProviderPlugin& completedJobs, fwf::EventObserver* concreteJobs) {
  // The keys are copied out before the job is popped, as the notification still needs them
  // afterwards.
  std::vector<CIMProperty> keys;
  for (const char* key : {"InstanceID", "Name"}) {
    if (CIMProperty* property = job.getPropertyByName(key)) keys.push_back(*property);
  }
  const std::string* instanceId = firstValue(job, "InstanceID", &CIMProperty::stringValue);
  completedJobs.popCompletedJobObject(instanceId != nullptr ? *instanceId : std::string());
  // The job has already been popped here, so without an observer only the notification is dropped.
  if (concreteJobs == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to acquire AbstractCachedInstanceProvider Handle!");
    return;
  }
  char stamp[32] = {};
  KyvGetLocalTime(stamp, 1);
  std::vector<CIMProperty> noProperties;
  concreteJobs->EventNotify(QEL_OBJ_JOB, kJobRemovedEvent, stamp, keys, noProperties);
}

}  // namespace

void removeCompletedJobs(fwf::AbstractProviderPlugin& completedJobs, fwf::EventObserver* concreteJobs, time_t now) {
  CIMObjectPath path("", "", kCompletedJobClass, {});
  std::vector<CIMInstance> jobs;
  completedJobs.enumerateInstances(path, jobs, false);
  // The loop walks a local list, so popping jobs from the provider does not disturb it.
  for (CIMInstance& job : jobs) {
    if (isDueForRemoval(job, now)) removeJob(job, completedJobs, concreteJobs);
  }
}

void* rezCompletedJobRemoverThread(void* argument) {
  RezIfEventManager* manager = RezIfEventManager::ofThreadArgument(argument);
  if (manager == nullptr) return nullptr;
  rezMethodTrace trace("rezCompletedJobRemoverThread");
  while (true) {
    KyvSleep(kJobRemoverPeriod);
    // Tested right after the sleep, so a stop requested meanwhile ends the thread before it looks
    // up a plug-in.
    if (manager->terminating()) break;
    fwf::AbstractProviderPlugin* completedJobs = manager->m_plugins(kCompletedJobClass);
    if (completedJobs == nullptr) continue;
    // The cast gives null for a missing plug-in or one of another type; the pass still runs and
    // removes jobs.
    auto* concreteJobs = dynamic_cast<fwf::AbstractCachedInstanceProviderPlugin*>(manager->m_plugins(kConcreteJobClass));
    try {
      removeCompletedJobs(*completedJobs, concreteJobs, clockNow());
    } catch (...) {
      // A plug-in's failure (thrown as CIMException) ends this pass only.
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Completed job removal failed");
    }
  }
  return nullptr;
}

ACCESS_NAMESPACE_END
