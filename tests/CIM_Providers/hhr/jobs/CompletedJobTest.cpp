// The completed-job list: records built from a job's properties (the 94/95
// rule, later properties overriding earlier ones), push and pop with
// duplicates, the instances and names it answers, and push, pop and reads on
// three threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/hhr/jobs/CompletedJobRecord.h"
#include "tests/CIM_Providers/hhr/jobs/JobTestSupport.h"

namespace hhrtest {
namespace {

// Only the two keys are set; the other fields keep their start values, among them the empty
// OperationalStatus that a later test relies on. The default name is the one the key lookups below
// ask for.
_CompletedJob recordWithId(const std::string& id, const std::string& name = "n") {
  _CompletedJob job;
  job.InstanceID = id;
  job.Name = name;
  return job;
}

// Ids come back in the order of the list with duplicates kept, so one comparison checks order and
// count together. Each instance must carry InstanceID, since the property is dereferenced
// unchecked.
std::vector<std::string> idsOf(const std::vector<CIMInstance>& instances) {
  std::vector<std::string> ids;
  for (CIMInstance instance : instances) ids.push_back(stringValue(*instance.getPropertyByName("InstanceID")));
  return ids;
}

TEST(CompletedJobRecord, PercentDecidesTheStatusUnlessAStatusFollows) {
  struct Case {
    uint16_t percent;
    const char* status;
    // 94 and 95 are the two sides of the limit. 94 is recorded as it stands with Failed, while 95
    // counts as done and is recorded as 100 with Completed.
    uint16_t recorded;
  } cases[] = {{0, "Failed", 0}, {94, "Failed", 94}, {95, "Completed", 100}, {100, "Completed", 100}};
  for (const Case& c : cases) {
    // jobProperties puts JobStatus "Running" before PercentComplete, so the status worked out from
    // the percentage has to replace one that was already set.
    const _CompletedJob job = completedJobFrom(jobProperties("0_5", c.percent));
    EXPECT_EQ(job.JobStatus, c.status) << c.percent;
    EXPECT_EQ(job.PercentComplete, c.recorded) << c.percent;
  }
  const _CompletedJob job = completedJobFrom(jobProperties("0_5", 100));
  EXPECT_EQ(job.InstanceID, "0_5");
  EXPECT_EQ(job.DeviceTypeAndID, "LD_0_1");
  EXPECT_EQ(job.TypeAndSubTypeOfOperation, "5");
  EXPECT_EQ(job.OperationalStatus, std::vector<uint16_t>{11});
  EXPECT_EQ(job.StartTime, "20261215101500.000000+000");
  EXPECT_EQ(job.LastTimeOfModification, 1765793700ull);
  EXPECT_TRUE(job.DeleteOnCompletion);
  EXPECT_EQ(job.LocalOrUtcTime, 2u);
  EXPECT_EQ(job.ElapsedTime, "") << "the job view carries no elapsed time";

  // A status after the percentage wins; a property without values is passed
  // over, and fields the job lacks keep their start values.
  std::vector<CIMProperty> reordered{
      CIMProperty("PercentComplete", CIMValue<unsigned short>(100, false, false), false, PDT_UINT16, false),
      stringOf("JobStatus", "Terminated"),
      stringOf("InstanceID", "1_2"),
      CIMProperty("InstanceID", CIMValue<std::string>(std::vector<std::string>{}, false, false), false, PDT_STRING,
                  false)};
  // The properties are taken in list order: 100 first gives Completed, then JobStatus puts
  // Terminated in its place. The second InstanceID has an empty value list and must not wipe out
  // the "1_2" read before it.
  const _CompletedJob overridden = completedJobFrom(reordered);
  EXPECT_EQ(overridden.JobStatus, "Terminated");
  EXPECT_EQ(overridden.PercentComplete, 100u);
  EXPECT_EQ(overridden.InstanceID, "1_2");
  EXPECT_EQ(overridden.LastTimeOfModification, 0u);
  EXPECT_FALSE(overridden.DeleteOnCompletion);
}

TEST(CompletedJobList, PushPopAndReadsKeepArrivalOrder) {
  QEL_CompletedJob list;
  CIMObjectPath request("hostA", "root/kyv/qel/smi_15", "QEL_CompletedJob", {});
  std::vector<CIMInstance> none;
  // Reading a list that has had no push adds nothing to the output.
  list.enumerateInstances(request, none, false);
  EXPECT_TRUE(none.empty());

  // 0_2 goes in twice, and the list keeps both rather than replacing the first.
  for (const char* id : {"0_1", "0_2", "0_3", "0_2"}) list.pushCompletedJobObject(recordWithId(id));
  list.popCompletedJobObject("0_3");
  list.popCompletedJobObject("0_");  // whole ids only
  // Popping an id that is not in the list changes nothing.
  list.popCompletedJobObject("7_7");
  std::vector<CIMInstance> all;
  list.enumerateInstances(request, all, false);
  EXPECT_EQ(idsOf(all), (std::vector<std::string>{"0_1", "0_2", "0_2"}));

  // Both duplicates answer a get, whatever the class name's case.
  CIMObjectPath wanted("", "other/ns", "qel_completedjob", {keyOf("InstanceID", "0_2"), keyOf("Name", "n")});
  // The host and namespace of the wanted path differ from those of the other requests and do not
  // hinder the match; the class name and the keys decide it.
  std::vector<CIMInstance> got;
  list.getCIMInstance(wanted, got);
  EXPECT_EQ(idsOf(got), (std::vector<std::string>{"0_2", "0_2"}));
  got.clear();
  // Both keys must match. The records with id 0_2 are named "n", so asking for "m" finds neither
  // of them.
  CIMObjectPath wrongName("", "", "QEL_CompletedJob", {keyOf("InstanceID", "0_2"), keyOf("Name", "m")});
  list.getCIMInstance(wrongName, got);
  EXPECT_TRUE(got.empty());

  // One pop removes every record with the id. Both copies of 0_2 go, and 0_1 is the only name
  // left.
  list.popCompletedJobObject("0_2");
  std::vector<CIMObjectPath> names;
  list.enumerateInstanceNames(request, names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].getClassName(), "QEL_CompletedJob");
  // A record holds no host of its own, so the host in the name is the one the request came with.
  EXPECT_EQ(names[0].getHostName(), "hostA");
  std::vector<std::string> keyNames;
  for (const CIMProperty& key : names[0].getKeyBindings()) keyNames.push_back(key.getName());
  EXPECT_EQ(keyNames, (std::vector<std::string>{"InstanceID", "Name"}));
}

TEST(CompletedJobList, AnInstanceCarriesTheTwelvePropertiesInOrder) {
  QEL_CompletedJob list;
  // A job at 95 percent is used so that the recorded status and percentage below, Completed and
  // 100, can be told apart from the values put in, Running and 95.
  list.pushCompletedJobObject(completedJobFrom(jobProperties("0_5", 95)));
  CIMObjectPath request("hostA", "root/kyv/qel/smi_15", "QEL_CompletedJob", {});
  std::vector<CIMInstance> all;
  list.enumerateInstances(request, all, false);
  ASSERT_EQ(all.size(), 1u);
  struct Expected {
    const char* name;
    Primitive_DataType type;
    bool key;
  } expected[] = {
      {"InstanceID", PDT_STRING, true},     {"Name", PDT_STRING, true},
      {"TypeAndSubTypeOfOperation", PDT_STRING, false}, {"DeviceTypeAndID", PDT_STRING, false},
      {"OperationalStatus", PDT_UINT16_ARRAY, false},   {"JobStatus", PDT_STRING, false},
      {"StartTime", PDT_DATETIME, false},   {"LastTimeOfModification", PDT_UINT64, false},
      {"ElapsedTime", PDT_DATETIME, false}, {"DeleteOnCompletion", PDT_BOOLEAN, false},
      {"PercentComplete", PDT_UINT16, false}, {"LocalOrUtcTime", PDT_UINT16, false},
  };
  const std::vector<CIMProperty> properties = all[0].getPropertyList();
  // The loop indexes the expected table by the property's position, so the two sizes must agree
  // before it starts.
  ASSERT_EQ(properties.size(), std::size(expected));
  for (size_t i = 0; i < properties.size(); ++i) {
    EXPECT_EQ(properties[i].getName(), expected[i].name);
    EXPECT_EQ(properties[i].getType(), expected[i].type) << expected[i].name;
    EXPECT_EQ(properties[i].m_isKey, expected[i].key) << expected[i].name;
  }
  // The positions follow the table above: 5 is JobStatus, 10 is PercentComplete and 8 is
  // ElapsedTime, which is present although the job gave it no value.
  EXPECT_EQ(stringValue(properties[5]), "Completed");
  EXPECT_EQ(properties[10].getUint16Value().m_data, std::vector<unsigned short>{100});
  EXPECT_EQ(stringValue(properties[8]), "");

  // An empty status list still gives the property, without values.
  QEL_CompletedJob bare;
  bare.pushCompletedJobObject(recordWithId("0_6"));
  all.clear();
  bare.enumerateInstances(request, all, false);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].getPropertyByName("OperationalStatus")->getUint16Value().m_data.empty());
}

// The job comparison pushes, the remover pops and clients read, each on its
// own thread.
TEST(CompletedJobList, PushPopAndEnumerateOnThreeThreads) {
  QEL_CompletedJob list;
  // With ids taken modulo 7, 400 rounds push 0_0 58 times and each of the other six ids 57 times.
  // Duplicates are therefore plentiful, and the popper keeps asking for ids that the pusher is
  // adding.
  constexpr int kRounds = 400;
  std::atomic<bool> pushing{true};
  std::thread pusher([&] {
    for (int i = 0; i < kRounds; ++i) list.pushCompletedJobObject(recordWithId("0_" + std::to_string(i % 7)));
    pushing = false;
  });
  std::thread popper([&] {
    // The popper does at least kRounds rounds and goes on for as long as the pusher is at work, so
    // pops overlap with pushes whichever thread starts first.
    for (int i = 0; pushing || i < kRounds; ++i) list.popCompletedJobObject("0_" + std::to_string(i % 7));
  });
  // A plain counter is enough because only the reader thread changes it, and the test looks at it
  // after the join.
  size_t reads = 0;
  std::thread reader([&] {
    CIMObjectPath request("hostA", "root/kyv/qel/smi_15", "QEL_CompletedJob", {});
    // The body runs before the flag is tested, so there is at least one read even if the pusher
    // has finished before this thread starts. The last check of the test depends on that.
    do {
      std::vector<CIMObjectPath> names;
      list.enumerateInstanceNames(request, names);
      // Whatever the other threads are doing, a name that is returned must be complete, with both
      // its keys.
      for (const CIMObjectPath& name : names) EXPECT_EQ(name.getKeyBindings().size(), 2u);
      ++reads;
    } while (pushing);
  });
  pusher.join();
  popper.join();
  reader.join();
  // The popper may stop before it has come round to every id again, so records can be left after
  // the joins. One pop for each of the seven ids clears them, duplicates included.
  for (int i = 0; i < 7; ++i) list.popCompletedJobObject("0_" + std::to_string(i));
  CIMObjectPath request("hostA", "root/kyv/qel/smi_15", "QEL_CompletedJob", {});
  std::vector<CIMInstance> left;
  list.enumerateInstances(request, left, false);
  EXPECT_TRUE(left.empty());
  EXPECT_GT(reads, 0u);
}

}  // namespace
}  // namespace hhrtest
