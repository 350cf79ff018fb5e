/*
 * Runs the two methods of background jobs and turns job events into indications for clients. The
 * constructor registers the object as an observer of jobs, and EventNotify handles the events that
 * follow. For a deleted job it first passes the properties to the QEL_CompletedJob plugin as a
 * record, then sends the indication like any other life cycle change.
 */
#include "CIM_Providers/hhr/jobs/QEL_ConcreteJob.h"

#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/DeclaredName.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/jobs/CompletedJobRecord.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kJobMethodFailed = 3;

const char* const kJobMethods[] = {"RequestStateChange", "ChangeTaskPriority"};

}  // namespace

QEL_ConcreteJob::QEL_ConcreteJob() { registerObserver(QEL_OBJ_JOB, this); }

uint32_t QEL_ConcreteJob::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                       const CIMMethodParam& in, CIMMethodParam& out) {
  // The routine is run under the declared spelling, while the log lines keep the name the client
  // sent.
  const char* declared = declaredName(kJobMethods, methodName);
  if (declared == nullptr) {
    logMethodNotSupported(methodName, path);
    return kJobMethodFailed;
  }
  uint32_t result = 0;
  // The routine's own code is not passed on: a result of 5 is logged and reaches the client as 3,
  // the same as a routine that could not be run.
  if (runRoutine(path, declared, in, out, result) && result == 0) return 0;
  logMethodFailed(methodName, path);
  return kJobMethodFailed;
}

bool QEL_ConcreteJob::getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& viewKeys) {
  // The event's keys serve as the view's keys without translation, so there is no failing case.
  viewKeys = eventKeys;
  return true;
}

void QEL_ConcreteJob::EventNotify(_eQELObjectType type, _eQELEventType event, std::string,
                                  std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& properties) {
  KyvLogMsg(KYV_LOG_DEBUG, "QEL_ConcreteJob :: JOB Indication received !!");
  const std::string concreteClass = getConcreteClassName();
  switch (static_cast<uint32_t>(event)) {
    case QEL_EVENT_DELETED:
      // The record goes over even when no indication can be built.
      pushCompletedJobObjects(properties);
      break;
    // Created and modified jobs leave no record; they only go on to the indication below.
    case QEL_EVENT_CREATED:
    case QEL_EVENT_MODIFIED:
      break;
    // Ends here, so removing an old record sends clients no life cycle indication.
    case kCompletedJobRemoved:
      return;
    default:
      // An indication without a class means nothing to a client.
      KyvLogMsg(KYV_LOG_DEBUG, "QEL_ConcreteJob :: Unknown job event %u, no indication",
                static_cast<unsigned>(event));
      return;
  }
  deliverLifeCycleIndication(type, event, concreteClass, eventKeys);
}

void QEL_ConcreteJob::pushCompletedJobObjects(std::vector<CIMProperty> properties) {
  const _CompletedJob job = completedJobFrom(properties);
  PluginsManager* plugins = PluginsManager::getInstance();
  // A record without an InstanceID is refused, since popCompletedJobObject finds records by that
  // field alone. Both conditions log the same message.
  if (plugins == nullptr || job.InstanceID.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to get plugin for Completed Job Object");
    return;
  }
  AbstractProviderPlugin* completedJobs = plugins->getPlugin("QEL_CompletedJob");
  // Without that plugin the record is dropped and nothing is logged; the indication in EventNotify
  // still goes out.
  if (completedJobs == nullptr) return;
  completedJobs->pushCompletedJobObject(job);
}

HHR_NAMESPACE_END
