#pragma once
// "QEL_CompletedJob": the records of background jobs that have ended, kept in
// memory in the order they arrived. The job view hands each ended job in; the
// completed-job remover takes old ones out by InstanceID; clients read them.
// Those three run on different threads, so one mutex guards the list and
// every read works on a copy taken under it.

#include <mutex>
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_CompletedJob : public AbstractInstanceProviderPlugin {
 public:
  // Every record whose path equals the request's (class name in any case, the
  // two keys); duplicates all match.
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  // One instance per record, in arrival order, with the request's host and
  // namespace.
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  // Appends the record; a second one with the same InstanceID stands beside
  // the first.
  void pushCompletedJobObject(_CompletedJob job) override;
  // Removes every record with exactly this InstanceID.
  void popCompletedJobObject(std::string instanceId) override;

  // The three answers do not go through the computed-instance hooks.
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

 private:
  std::vector<_CompletedJob> recordsCopy();

  std::mutex m_recordsMutex;
  std::vector<_CompletedJob> m_records;  // guarded by m_recordsMutex
};

HHR_NAMESPACE_END
