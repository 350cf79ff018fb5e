// The job view's methods, its life-cycle indications into a recording sink
// with one subscription, and the hand-over of an ended job to the
// completed-job list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "tests/CIM_Providers/hhr/jobs/JobTestSupport.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

using fwtest::LogCapture;

// Shared by the tests of this file, so SetUp empties it, and a test that looks at one step alone
// clears it again before that step.
std::vector<CIMInstance> g_sent;
// Keeps a copy of the indication and returns true, so that the sender takes it as delivered.
bool recordIndication(CIMInstance& indication) {
  g_sent.push_back(indication);
  return true;
}

// A test calls notify, which hands a job event to the job view. What the view sends ends up in
// g_sent, and what a deletion files is read back with completedRecords. Both have to be checked,
// since either can happen without the other.
class ConcreteJob : public JobClasses {
 protected:
  void SetUp() override {
    // The inherited set-up comes first: it starts the facade that the sink is registered with and
    // caches job 0_5. The log is reset last, so that a test counts only its own lines.
    JobClasses::SetUp();
    g_sent.clear();
    FrameworkFacade::registerForEvent(recordIndication);
    m_subscription = true;
    log.reset();
  }
  // The kind is a plain number so that a test can also send one the view does not handle, such as
  // 9. Keys and properties travel separately: the keys name the instance for the indication, while
  // a completed record is built from the properties.
  void notify(uint32_t kind, std::vector<CIMProperty> keys, std::vector<CIMProperty> properties) {
    jobs->EventNotify(QEL_OBJ_JOB, static_cast<_eQELEventType>(kind), "12/15/2026 10:20:00", keys, properties);
  }
};

TEST_F(ConcreteJob, MethodsAnswerZeroOrThree) {
  const CIMObjectPath path("", "root/kyv/qel/smi_15", "QEL_ConcreteJob", jobKeys("0_5"));
  // In each row the second value is what the routine answers and the fifth is what the method must
  // return. 0 stays 0, while 4 and 6 both become 3. GetError gives 3 too, although the routine's
  // answer would have been 0.
  checkMethodCases(*jobs, path, doubles,
                   {
                       {"RequestStateChange", 0, false, true, 0, true},
                       {"ChangeTaskPriority", 0, false, true, 0, true},
                       {"RequestStateChange", 4, false, true, 3, true},
                       {"ChangeTaskPriority", 6, false, true, 3, true},
                       {"RequestStateChange", 0, false, false, 3, false},
                       {"GetError", 0, false, true, 3, false},
                       // The name in another case is the declared method.
                       {"requeststatechange", 0, false, true, 0, true},
                   });
  // Two of the RequestStateChange rows end in 3, the one answered with 4 and the later one, which
  // makes two lines. ChangeTaskPriority fails under its own name and is not counted.
  EXPECT_EQ(log.count(LogCapture::error("invokeMethod :: Method RequestStateChange failed on QEL_ConcreteJob.")), 2u);
  EXPECT_TRUE(log.has(LogCapture::error("invokeMethod :: Method GetError not supported on QEL_ConcreteJob.")));
  // A routine that raises reaches the caller unchanged.
  doubles.gateway.raiseInExecute = true;
  CIMMethodParam in;
  CIMMethodParam out;
  EXPECT_THROW(jobs->invokeMethod(path, "ChangeTaskPriority", in, out), CIMException);
}

TEST_F(ConcreteJob, EachKindOfChangeRaisesItsIndicationOrNone) {
  // The last field is the number of completed-job records expected after the event; only kind 1,
  // the deletion, files one.
  struct Case {
    uint32_t kind;
    const char* indicationClass;  // null: nothing sent
    std::vector<std::string> properties;
    size_t records;
  } cases[] = {
      {0, "CIM_InstCreation", {"SourceInstance", "SourceInstanceModelPath", "SourceInstanceHost", "PerceivedSeverity"}, 0},
      {2, "CIM_InstModification",
       {"SourceInstance", "SourceInstanceModelPath", "SourceInstanceHost", "PerceivedSeverity"}, 0},
      {1, "CIM_InstDeletion", {"SourceInstanceModelPath", "SourceInstanceHost", "PerceivedSeverity"}, 1},
      {4, nullptr, {}, 0},
      {9, nullptr, {}, 0},
  };
  char host[256] = {};
  // The model path in an indication carries the name of the machine the test runs on, so the
  // expected path is built from the same call.
  KyvGetHostName(host, sizeof host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    g_sent.clear();
    // The deletion case files a record for 0_5. Without this pop, the cases after it would find
    // that record and fail their count of 0.
    completed->popCompletedJobObject("0_5");
    log.reset();
    notify(c.kind, jobKeys("0_5"), jobProperties("0_5", 40));
    std::vector<CIMInstance> records = completedRecords();
    ASSERT_EQ(records.size(), c.records);
    if (c.records == 1) {
      EXPECT_EQ(stringValue(*records[0].getPropertyByName("JobStatus")), "Failed") << "40 percent is not done";
      EXPECT_EQ(records[0].getPropertyByName("PercentComplete")->getUint16Value().m_data,
                std::vector<unsigned short>{40});
    }
    if (c.indicationClass == nullptr) {
      EXPECT_TRUE(g_sent.empty());
      const std::vector<std::string> lines = log.lines();
      ASSERT_GE(lines.size(), 1u);
      EXPECT_TRUE(log.has(LogCapture::debug("QEL_ConcreteJob :: JOB Indication received !!")));
      EXPECT_EQ(lines.size(), c.kind == 4 ? 1u : 2u) << "kind 4 ends after the first line";
      // Nothing was sent, so the checks below, which open g_sent[0], must not be reached.
      continue;
    }
    ASSERT_EQ(g_sent.size(), 1u);
    const CIMInstance& indication = g_sent[0];
    EXPECT_EQ(indication.getClassName(), c.indicationClass);
    EXPECT_EQ(propertyNames(indication), c.properties);
    CIMInstance copy = indication;
    EXPECT_EQ(stringValue(*copy.getPropertyByName("SourceInstanceModelPath")),
              CIMObjectPath(host, "root/kyv/qel/smi_15", "QEL_ConcreteJob", jobKeys("0_5")).toString());
    // A deletion carries no SourceInstance, only the path of what was deleted, so there is nothing
    // to unpack for it.
    if (c.kind == 1) continue;
    std::vector<CIMInstance> source;
    copy.getPropertyByName("SourceInstance")->getInstanceValue().getInstanceData(source);
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(source[0].getPath().getClassName(), "QEL_ConcreteJob");
    EXPECT_EQ(stringValue(*source[0].getPropertyByName("JobStatus")), "Running");
  }
}

TEST_F(ConcreteJob, DeletionHandsTheRecordOverEvenWithoutAnIndication) {
  // Without keys there is no path to send an indication for, but the record needs only the
  // properties and is still filed. Its 95 percent makes it Completed.
  notify(1, {}, jobProperties("0_5", 95));
  EXPECT_TRUE(log.has(LogCapture::debug("ViewClass Key corrupted")));
  EXPECT_TRUE(g_sent.empty());
  std::vector<CIMInstance> records = completedRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(stringValue(*records[0].getPropertyByName("JobStatus")), "Completed");

  // A job without InstanceID gives no record.
  std::vector<CIMProperty> anonymous = jobProperties("", 95);
  // The keys name 0_9, yet the InstanceID among the properties is empty. The record takes its id
  // from the properties, so none is made and the count stays at the one filed above.
  notify(1, jobKeys("0_9"), anonymous);
  EXPECT_TRUE(log.has(LogCapture::error("Failed to get plugin for Completed Job Object")));
  EXPECT_EQ(completedRecords().size(), 1u);
}

TEST_F(ConcreteJob, ACreationOfAJobNoLongerCachedSendsNothing) {
  // The source instance is looked up in the cache by the keys, not built from the properties sent
  // along. Only 0_5 is cached, so the full property list given for 0_7 does not help.
  notify(0, jobKeys("0_7"), jobProperties("0_7", 0));
  EXPECT_TRUE(log.has(LogCapture::debug("Empty instance vector")));
  EXPECT_TRUE(g_sent.empty());

  // Without a subscription the indication is refused and logged.
  m_subscription = false;
  // 0_5 is cached, so the indication can be built even with an empty property list, and it fails
  // only at delivery.
  notify(2, jobKeys("0_5"), {});
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(log.has(LogCapture::error("Failed To Deliver Indication of classname = CIM_InstModification")));
}

// The completed-job remover over the two job classes: a record of a job done
// five minutes ago leaves the list and the job view is told without sending
// anything; a failed job's record and a recent one stay.
TEST_F(ConcreteJob, TheRemoverTakesOldDoneRecordsOutSilently) {
  // Must equal the LastTimeOfModification that jobProperties gives every job, because the two
  // times below are counted from it.
  constexpr unsigned long long kModified = 1765793700ull;
  // 100 percent is recorded as Completed and 30 as Failed, which gives one record the remover may
  // take and one it must leave, both of the same age.
  notify(1, jobKeys("0_5"), jobProperties("0_5", 100));
  notify(1, jobKeys("0_6"), jobProperties("0_6", 30));
  // The two deletions have sent and logged something themselves, so both recorders are emptied
  // before the remover runs.
  g_sent.clear();
  log.reset();
  // At exactly 300 seconds both records stay; one second later the completed one goes. The limit
  // itself therefore still counts as recent.
  CIM_NS::access::removeCompletedJobs(*completed, jobs, static_cast<time_t>(kModified + 300));
  EXPECT_EQ(completedRecords().size(), 2u);
  CIM_NS::access::removeCompletedJobs(*completed, jobs, static_cast<time_t>(kModified + 301));
  std::vector<CIMInstance> left = completedRecords();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(stringValue(*left[0].getPropertyByName("InstanceID")), "0_6");
  EXPECT_TRUE(g_sent.empty());
  // Over both runs the job view is told once, for the one record that was removed.
  EXPECT_EQ(log.count(LogCapture::debug("QEL_ConcreteJob :: JOB Indication received !!")), 1u);
}

TEST_F(ConcreteJob, EnumeratingTheJobsTakesOverFromTheAlertBuffer) {
  // The flag stands for an alert buffer in use. Enumerating the jobs must turn it off and still
  // return the cached job in the same call.
  doubles.events.buffer = true;
  CIMObjectPath path("hostA", "root/kyv/qel/smi_15", "QEL_ConcreteJob", {});
  std::vector<CIMInstance> found;
  jobs->enumerateInstances(path, found, false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(stringValue(*found[0].getPropertyByName("InstanceID")), "0_5");
  EXPECT_FALSE(doubles.events.buffer);
}

}  // namespace
}  // namespace hhrtest
