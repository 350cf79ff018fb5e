/*
 * Builds the record of an ended job by applying its properties one after another. completedJobFrom
 * hands each property to apply, which picks the field by name and reads the value in that field's
 * type. Most fields take the first value of the list through firstOf, which leaves its target
 * untouched when the list is empty.
 */
#include "CIM_Providers/hhr/jobs/CompletedJobRecord.h"

#include <string>

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kLastFailedPercent = 94;
constexpr uint16_t kDonePercent = 100;

template <typename T>
bool firstOf(const CIMValue<T>& value, T& first) {
  if (value.m_data.empty()) return false;
  first = value.m_data.front();
  return true;
}

// The string fields, by the property of the same name.
std::string* stringField(_CompletedJob& job, const std::string& name) {
  if (name == "InstanceID") return &job.InstanceID;
  if (name == "Name") return &job.Name;
  if (name == "TypeAndSubTypeOfOperation") return &job.TypeAndSubTypeOfOperation;
  if (name == "DeviceTypeAndID") return &job.DeviceTypeAndID;
  if (name == "JobStatus") return &job.JobStatus;
  if (name == "StartTime") return &job.StartTime;
  if (name == "ElapsedTime") return &job.ElapsedTime;
  return nullptr;
}

void applyPercent(_CompletedJob& job, uint16_t percent) {
  // 94 is kept as "Failed" with 94, while 95 becomes "Completed" with 100. Either way JobStatus is
  // overwritten, so a "JobStatus" property survives only if it comes after "PercentComplete".
  if (percent > kLastFailedPercent) {
    job.JobStatus = "Completed";
    job.PercentComplete = kDonePercent;
  } else {
    job.JobStatus = "Failed";
    job.PercentComplete = percent;
  }
}

void apply(_CompletedJob& job, const CIMProperty& property) {
  const std::string name = property.getName();
  if (std::string* field = stringField(job, name)) {
    firstOf(property.getStringValue(), *field);
  } else if (name == "OperationalStatus") {
    // Takes the whole list, not just its first value.
    job.OperationalStatus = property.getUint16Value().m_data;
  } else if (name == "LastTimeOfModification") {
    unsigned long long when = 0;
    // firstOf needs a target of the value's own type, hence the local; the field is assigned only
    // if a value was there.
    if (firstOf(property.getUint64Value(), when)) job.LastTimeOfModification = when;
  } else if (name == "DeleteOnCompletion") {
    bool flag = false;
    if (firstOf(property.getBoolValue(), flag)) job.DeleteOnCompletion = flag;
  } else if (name == "PercentComplete") {
    unsigned short percent = 0;
    if (firstOf(property.getUint16Value(), percent)) applyPercent(job, percent);
  } else if (name == "LocalOrUtcTime") {
    unsigned short kind = 0;
    if (firstOf(property.getUint16Value(), kind)) job.LocalOrUtcTime = kind;
  }
}

}  // namespace

_CompletedJob completedJobFrom(const std::vector<CIMProperty>& properties) {
  _CompletedJob job;
  for (const CIMProperty& property : properties) apply(job, property);
  return job;
}

HHR_NAMESPACE_END
