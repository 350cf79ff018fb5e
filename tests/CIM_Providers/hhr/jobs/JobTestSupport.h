/*
 * Sets up the two job plug-ins for the tests of the completed-job list and of the job view, and
 * supplies the job data they share. SetUp registers the plug-in factories, starts the facade,
 * fetches both plug-ins and caches one job, 0_5 at 40 percent. Tests then drive the job view and
 * read what reached the completed-job list through completedRecords. The same property list serves
 * for the cached job and for the events sent about it, so its values and their order are part of
 * what the tests expect.
 */
#pragma once
// The job classes over the framework's doubles: a registry holding the real
// "QEL_ConcreteJob" and "QEL_CompletedJob" plug-ins, a job cached as the job
// builder files it, and a recording indication sink with one subscription.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/hhr/jobs/QEL_CompletedJob.h"
#include "CIM_Providers/hhr/jobs/QEL_ConcreteJob.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

namespace hhrtest {

using namespace CIM_NS::hhr;
using fwtest::keyOf;
using fwtest::stringOf;
using fwtest::stringValue;

inline std::vector<std::string> propertyNames(const CIMInstance& instance) {
  std::vector<std::string> names;
  for (const CIMProperty& property : instance.getPropertyList()) names.push_back(property.getName());
  return names;
}

// The job properties in the builder's order; the two keys carry the id.
inline std::vector<CIMProperty> jobProperties(const std::string& id, uint16_t percent) {
  // The order matters: JobStatus stands before PercentComplete, so a completed record built from
  // this list takes its status from the percentage and not from "Running". There is no
  // ElapsedTime, and a test relies on its absence.
  return {stringOf("InstanceID", id, true),
          stringOf("Name", id, true),
          stringOf("TypeAndSubTypeOfOperation", "5"),
          CIMProperty("Priority", CIMValue<unsigned int>(2u, false, false), false, PDT_UINT32, false),
          stringOf("DeviceTypeAndID", "LD_0_1"),
          stringOf("JobStatus", "Running"),
          CIMProperty("OperationalStatus", CIMValue<unsigned short>(std::vector<unsigned short>{11}, true, false),
                      false, PDT_UINT16_ARRAY, false),
          CIMProperty("DeleteOnCompletion", CIMValue<bool>(true, false, false), false, PDT_BOOLEAN, false),
          CIMProperty("StartTime", CIMValue<std::string>("20261215101500.000000+000", false, false), false,
                      PDT_DATETIME, false),
          CIMProperty("LocalOrUtcTime", CIMValue<unsigned short>(2, false, false), false, PDT_UINT16, false),
          CIMProperty("PercentComplete", CIMValue<unsigned short>(percent, false, false), false, PDT_UINT16, false),
          CIMProperty("LastTimeOfModification", CIMValue<unsigned long long>(1765793700ull, false, false), false,
                      PDT_UINT64, false),
          stringOf("JobStartTime", "12/15/2026 10:15:00")};
}

// Name repeats the id, as it does in jobProperties, so these keys find the job that was built with
// the same id.
inline std::vector<CIMProperty> jobKeys(const std::string& id) { return {keyOf("InstanceID", id), keyOf("Name", id)}; }

class JobClasses : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    // The factories go in before the facade starts and before the plug-ins are asked for. They are
    // filed under lower-case names, while the lookups below use the declared spelling.
    PluginRegistrationTable::setFactory("qel_concretejob", createPlugin<QEL_ConcreteJob>);
    PluginRegistrationTable::setFactory("qel_completedjob", createPlugin<QEL_CompletedJob>);
    startFacade();
    PluginsManager* plugins = PluginsManager::getInstance();
    // The cast gives null both for a plug-in that is absent and for one of another class, and the
    // two assertions then end the set-up.
    jobs = dynamic_cast<QEL_ConcreteJob*>(plugins->getPlugin("QEL_ConcreteJob"));
    completed = dynamic_cast<QEL_CompletedJob*>(plugins->getPlugin("QEL_CompletedJob"));
    ASSERT_NE(jobs, nullptr);
    ASSERT_NE(completed, nullptr);
    CIMInstance job("QEL_ConcreteJob");
    for (const CIMProperty& property : jobProperties("0_5", 40)) job.addProperty(property);
    // This is the only job in the cache, so an event for another id finds no source instance.
    doubles.cache.objects[QEL_OBJ_JOB].push_back(job);
  }

  // Reads through the plug-in's own enumeration, so tests see the records as instances and in list
  // order.
  std::vector<CIMInstance> completedRecords() {
    CIMObjectPath path("hostA", "root/kyv/qel/smi_15", "QEL_CompletedJob", {});
    std::vector<CIMInstance> out;
    completed->enumerateInstances(path, out, false);
    return out;
  }

  QEL_ConcreteJob* jobs = nullptr;
  QEL_CompletedJob* completed = nullptr;
};

}  // namespace hhrtest
