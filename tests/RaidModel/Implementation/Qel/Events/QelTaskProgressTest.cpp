// A progress record filled from the controller's report of one task: its
// state, the lowest non-zero percentage of the tasks it collects, and the
// scrub that reports itself as a verify.

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"

namespace qeltest {
namespace {

class QelTaskTest : public QelTest {
 protected:
  // A device verify on the first drive, done / total of the way.
  uint32_t addVerify(uint64_t total, uint64_t done, uint32_t explanation) {
    uint32_t id = 0;
    sim_.locked([&] {
      SimJob job;
      job.type = 3;
      job.target = 0x10000;
      job.total = total;
      job.done = done;
      job.word2 = explanation;
      id = sim_.controller(0).jobs().add(job);
    });
    return id;
  }
};

TEST_F(QelTaskTest, TheRecordKeepsTheLowestNonZeroPercentage) {
  auto adapter = make(0);
  const uint32_t id = addVerify(10, 6, 7);
  struct Case {
    unsigned long percentBefore;
    unsigned long percentAfter;
    unsigned long explanationAfter;
  };
  const Case cases[] = {{0, 60, 7}, {40, 40, 99}, {80, 60, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percentBefore);
    Progress progress;
    progress.setTaskID(id);
    progress.setPercent(c.percentBefore);
    progress.setExplanation(99);
    Ret ret(0);
    QelGetTaskDetails(adapter->getHandle(), progress, ret);
    EXPECT_EQ(ret.getReturn(), 0);
    EXPECT_EQ(static_cast<int>(progress.getStatus()), 2);  // running
    EXPECT_EQ(progress.getPercent(), c.percentAfter);
    EXPECT_EQ(progress.getExplanation(), c.explanationAfter);
  }
}

TEST_F(QelTaskTest, AScrubWithTheVerifyBitBecomesAVerifyAndUnknownTasksFail) {
  auto adapter = make(0);
  const uint32_t id = addVerify(4, 1, 0x2);
  Progress progress;
  progress.setTaskID(id);
  progress.setType(EnumTaskType(4));
  Ret ret(0);
  QelGetTaskDetails(adapter->getHandle(), progress, ret);
  EXPECT_EQ(static_cast<int>(progress.getType()), 5);
  EXPECT_EQ(progress.getPercent(), 25u);

  Progress unknown;
  unknown.setTaskID(0xBAD);
  unknown.setPercent(12);
  QelGetTaskDetails(adapter->getHandle(), unknown, ret);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 100);
  EXPECT_EQ(unknown.getPercent(), 12u);
  EXPECT_NE(errorLog().find("*** REZ API Error: QelGetTaskDetails(): RezGetTaskDetails(x,x,x) rezStatus=100 ***"),
            std::string::npos);
}

}  // namespace
}  // namespace qeltest
