// Job instances from task records at a fixed time: identity, device text,
// state mapping and times.
#include <cstdlib>
#include <ctime>

#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/SystemClock.h"
#include "CIM_Providers/access/builders/InstanceDump.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

using STORLIB_NS::Addr;
using STORLIB_NS::Progress;

// Feeds made-up task records to addJobDetails and checks the job instances it stores in the
// reading side's cache. Clock, time zone and cache are shared beyond a single test, so the fixture
// sets them in its constructor and undoes that in its destructor; the expected times therefore do
// not depend on the machine. A test makes records with task() and address(), adds them, then reads
// the jobs back with storedJobs() and single properties with value(). The last test calls
// formatTimeStamp directly.
constexpr time_t kSaturdayAfternoon = 1425737109;  // 7 March 2015, 14:05:09 UTC

// The provider's clock pinned at that second, the local zone UTC.
class JobInstanceTest : public ::testing::Test {
 protected:
  JobInstanceTest() : clock_(kSaturdayAfternoon) {
    // The provider gets the address of a member, so the destructor has to withdraw it before the
    // member is destroyed.
    CIM_NS::setSystemClock(&clock_);
    const char* zone = std::getenv("TZ");
    // The text is copied before setenv, which may invalidate the pointer getenv returned. With TZ
    // unset, zone_ stays empty and the destructor unsets the variable again.
    if (zone != nullptr) zone_ = zone;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ for its local-time conversions.
    tzset();
    // A job left from an earlier test would be counted here, and a task with the same identity
    // would add no job.
    readingSide().flushCache();
  }
  ~JobInstanceTest() override {
    readingSide().flushCache();
    if (zone_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", zone_.c_str(), 1);
    }
    tzset();
    // Members are destroyed after this body, so the provider lets go of clock_ while it still
    // exists.
    CIM_NS::setSystemClock(nullptr);
  }

  // The type defaults to 1 because a task of type 0 adds no job.
  static Progress task(Addr address, unsigned long id, int state, int type = 1) {
    Progress record;
    record.setType(STORLIB_NS::EnumTaskType(type));
    record.setTaskID(id);
    record.setStatus(STORLIB_NS::EnumTaskState(state));
    // The low 16 bits, 0x25, are the 37 expected in PercentComplete; the higher bit must not reach
    // the job.
    record.setPercent(0x10025);
    record.setPriority(STORLIB_NS::EnumPriorityLevel(2));
    record.setDeviceAddr(address);
    return record;
  }
  static std::string value(const CIMInstance& instance, const char* name) {
    for (const CIMProperty& property : instance.getPropertyList()) {
      if (property.getName() != name) continue;
      const std::string line = dumpProperty(property);
      return line.substr(line.rfind('|') + 1);
    }
    // Stands for a property the job does not have.
    return "-";
  }

  static std::vector<CIMInstance> storedJobs() {
    std::vector<CIMInstance> out;
    readingSide().getRepositoryObject(QEL_OBJ_JOB, "", {}, false, out);
    return out;
  }

  CIM_NS::ManualClock clock_;
  std::string zone_;
};

Addr address(uint64_t controller, uint64_t array, uint64_t logical, uint64_t channel, uint64_t device) {
  return Addr(controller, array, logical, channel, device, 0x7fffffffffffffffULL, 0x7fffffff, 0x7fffffff);
}
// Marks an address part as not given, and the parts that are given shape the device text. Logical
// drive 5 alone reads JOB_2_5, array 1 with drive 2 reads JOB_2_1_2_2, channel 0 with device 3
// reads JOB_4_0_3_3, and controller 1 alone reads JOB_0_1.
constexpr uint64_t kUnset = 0x7fffffff;

TEST_F(JobInstanceTest, EachTaskGivesOneJobNamedByControllerAndTaskAtTheBuildTime) {
  struct Case {
    Addr where;
    unsigned long id;
    int state;
    const char* identity;
    const char* device;
    const char* status;
    const char* operational;
  };
  // The states 0 to 7 are each covered once, and 9 stands for a value without a mapping, which
  // reads like state 0. Two pairs share an operational status: 4 and 7 give 1, 5 and 6 give 14.
  const Case cases[] = {
      {address(0, kUnset, 5, kUnset, kUnset), 17, 0, "\"0_17\"", "\"JOB_2_5\"", "\"Unknown\"", "0"},
      {address(0, kUnset, kUnset, 0, 3), 18, 1, "\"0_18\"", "\"JOB_4_0_3_3\"", "\"Finished\"", "17"},
      {address(0, 1, 2, kUnset, kUnset), 19, 2, "\"0_19\"", "\"JOB_2_1_2_2\"", "\"Running\"", "11"},
      {address(1, kUnset, kUnset, kUnset, kUnset), 20, 3, "\"1_20\"", "\"JOB_0_1\"", "\"Failure\"", "5"},
      {address(0, kUnset, 1, kUnset, kUnset), 21, 4, "\"0_21\"", "\"JOB_2_1\"", "\"Suspended\"", "1"},
      {address(0, kUnset, 1, kUnset, kUnset), 22, 5, "\"0_22\"", "\"JOB_2_1\"", "\"Terminated\"", "14"},
      {address(0, kUnset, 1, kUnset, kUnset), 23, 6, "\"0_23\"", "\"JOB_2_1\"", "\"Preempted\"", "14"},
      {address(0, kUnset, 1, kUnset, kUnset), 24, 7, "\"0_24\"", "\"JOB_2_1\"", "\"Pending\"", "1"},
      {address(0, kUnset, 1, kUnset, kUnset), 25, 9, "\"0_25\"", "\"JOB_2_1\"", "\"Unknown\"", "0"},
  };
  // One work instance serves all calls; each job is nevertheless stored on its own, in call order,
  // so job i answers case i.
  rezCIMInstanceWrapper work;
  for (const Case& c : cases) {
    Progress record = task(c.where, c.id, c.state);
    addJobDetails(record, work);
  }
  const std::vector<CIMInstance> jobs = storedJobs();
  ASSERT_EQ(jobs.size(), std::size(cases));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(value(jobs[i], "InstanceID"), c.identity);
    EXPECT_EQ(value(jobs[i], "Name"), c.identity);
    EXPECT_EQ(value(jobs[i], "DeviceTypeAndID"), c.device) << c.identity;
    EXPECT_EQ(value(jobs[i], "JobStatus"), c.status) << c.identity;
    EXPECT_EQ(value(jobs[i], "OperationalStatus"), c.operational) << c.identity;
  }
  // The pinned second appears in three forms: a CIM datetime with a zero UTC offset, plain epoch
  // seconds, and month-first text.
  EXPECT_EQ(dumpInstance(jobs[0]),
            "InstanceID|18|1|1|\"0_17\"\n"
            "Name|18|1|1|\"0_17\"\n"
            "TypeAndSubTypeOfOperation|18|0|0|\"1\"\n"
            "Priority|22|0|0|2\n"
            "DeviceTypeAndID|18|0|0|\"JOB_2_5\"\n"
            "JobStatus|18|0|0|\"Unknown\"\n"
            "OperationalStatus|21|0|0|0\n"
            "DeleteOnCompletion|0|0|0|true\n"
            "StartTime|4|0|0|\"20150307140509.000000+000\"\n"
            "LocalOrUtcTime|20|0|0|2\n"
            "PercentComplete|20|0|0|37\n"
            "LastTimeOfModification|24|0|0|1425737109\n"
            "JobStartTime|18|0|0|\"03/07/2015 14:05:09\"\n");
}

TEST_F(JobInstanceTest, ATaskOfTypeZeroOrOfAKnownIdentityAddsNoJob) {
  rezCIMInstanceWrapper work;
  Progress first = task(address(0, kUnset, 1, kUnset, kUnset), 7, 2);
  addJobDetails(first, work);
  // The same controller and task number in another state: the first job stays, so the status
  // remains "Running" and does not become "Finished".
  Progress again = task(address(0, kUnset, 1, kUnset, kUnset), 7, 1);
  addJobDetails(again, work);
  // Uses a new task number, so that type 0 is the only reason for this record to add nothing.
  Progress none = task(address(0, kUnset, 2, kUnset, kUnset), 8, 2, 0);
  addJobDetails(none, work);
  const std::vector<CIMInstance> jobs = storedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(value(jobs[0], "JobStatus"), "\"Running\"");
}

TEST_F(JobInstanceTest, TheTimeStampIsTwoDigitFieldsOfTheLocalTime) {
  unsigned char text[25];
  // The filler shows that the function ends the text itself: 19 characters and the terminator have
  // to be written over it.
  std::memset(text, 'x', sizeof text);
  formatTimeStamp(text, 1420790643);  // 9 January 2015, 08:04:03 UTC
  EXPECT_STREQ(reinterpret_cast<char*>(text), "01/09/2015 08:04:03");
  // A null buffer has to be accepted; the check is simply that the call returns.
  formatTimeStamp(nullptr, 1420790643);
}

}  // namespace
}  // namespace accesstest
