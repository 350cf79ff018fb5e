/*
 * Keeps ended jobs as plain records and turns them into CIM instances only when they are read.
 * Pushing and popping change m_records under the mutex, while enumerateInstances works on a copy,
 * so the lock is not held while instances are built. The name listing and the single get both run
 * that enumeration through enumerateFor, then take the paths or keep the instances whose path
 * matches.
 */
#include "CIM_Providers/hhr/jobs/QEL_CompletedJob.h"

#include <algorithm>
#include <utility>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kClassName = "QEL_CompletedJob";

// The text is passed on unchanged; PDT_DATETIME is what marks it as a time and not a plain string.
CIMProperty datetimeProperty(const std::string& name, const std::string& text) {
  return CIMProperty(name, CIMValue<std::string>(text, false, false), false, PDT_DATETIME, false);
}

CIMInstance instanceOf(const _CompletedJob& job, const CIMObjectPath& request) {
  CIMInstance instance(kClassName);
  // Host and namespace come from the request, but the class name is the constant and no key
  // bindings are copied; the keys are the InstanceID and Name properties added next.
  instance.setPath(CIMObjectPath(request.getHostName(), request.getNameSpace(), kClassName, {}));
  instance.addProperty(stringProperty("InstanceID", job.InstanceID, true));
  instance.addProperty(stringProperty("Name", job.Name, true));
  instance.addProperty(stringProperty("TypeAndSubTypeOfOperation", job.TypeAndSubTypeOfOperation));
  instance.addProperty(stringProperty("DeviceTypeAndID", job.DeviceTypeAndID));
  instance.addProperty(uint16ArrayProperty("OperationalStatus", job.OperationalStatus));
  instance.addProperty(stringProperty("JobStatus", job.JobStatus));
  instance.addProperty(datetimeProperty("StartTime", job.StartTime));
  instance.addProperty(uint64Property("LastTimeOfModification", job.LastTimeOfModification));
  instance.addProperty(datetimeProperty("ElapsedTime", job.ElapsedTime));
  instance.addProperty(booleanProperty("DeleteOnCompletion", job.DeleteOnCompletion));
  instance.addProperty(uint16Property("PercentComplete", job.PercentComplete));
  instance.addProperty(uint16Property("LocalOrUtcTime", job.LocalOrUtcTime));
  return instance;
}

// Runs the enumeration for one of the other reads, which report a failure
// under their own name and raise it again.
std::vector<CIMInstance> enumerateFor(const char* operation, QEL_CompletedJob& provider, const CIMObjectPath& path) {
  // enumerateInstances takes a non-const path, so it gets a copy and the caller's path stays as it
  // was.
  CIMObjectPath copy(path);
  std::vector<CIMInstance> all;
  try {
    provider.enumerateInstances(copy, all, false);
  } catch (const CIMException& error) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s.", operation, error.getErrMessage().c_str());
    // Raises a new exception with the same code and message, so the client sees the original
    // failure.
    throw CIMException(error.getErrCode(), error.getErrMessage());
  }
  return all;
}

}  // namespace

std::vector<_CompletedJob> QEL_CompletedJob::recordsCopy() {
  // The copy is complete before the lock is released on return, so a push or pop on another thread
  // cannot disturb it.
  std::lock_guard<std::mutex> lock(m_recordsMutex);
  return m_records;
}

void QEL_CompletedJob::pushCompletedJobObject(_CompletedJob job) {
  std::lock_guard<std::mutex> lock(m_recordsMutex);
  m_records.push_back(std::move(job));
}

void QEL_CompletedJob::popCompletedJobObject(std::string instanceId) {
  std::lock_guard<std::mutex> lock(m_recordsMutex);
  // remove_if moves the kept records forward in their order and erase cuts off the rest: popping
  // "A" from A, B, A leaves B. An unknown InstanceID changes nothing.
  m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                 [&](const _CompletedJob& job) { return job.InstanceID == instanceId; }),
                  m_records.end());
}

void QEL_CompletedJob::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  for (const _CompletedJob& job : recordsCopy()) out.push_back(instanceOf(job, path));
}

void QEL_CompletedJob::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  for (const CIMInstance& instance : enumerateFor("enumerateInstanceNames", *this, path)) {
    out.push_back(instance.getPath());
  }
}

void QEL_CompletedJob::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  for (CIMInstance& instance : enumerateFor("getCIMInstance", *this, path)) {
    // Each get builds an instance for every record and compares paths; no match leaves out
    // unchanged. Moving is fine because the list is this call's own.
    if (instance.getPath() == path) out.push_back(std::move(instance));
  }
}

HHR_NAMESPACE_END
