// The force option against a failure at a controller setting, at a logical
// drive and at a drive: which result the playback gives and whether the
// steps after the failure still ran.

#include <string>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

enum class FailureAt { Setting, LogicalDrive, Drive };

class PlaybackForceTest : public PlaybackTest {
 protected:
  // A RAID 1 over drives 0 and 1 and a global spare on drive 4, saved.
  std::string savedMirrorAndSpare() {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    createOn(adapter, 1, {0, 1});
    EXPECT_EQ(0, liveDrive(adapter, 4)->createGlobalHotSpare().getReturn()) << errorLog();
    return savedConfig();
  }
};

TEST_F(PlaybackForceTest, EachForceOptionStopsOrGoesOnAsItsColumnSays) {
  struct Case {
    FailureAt at;
    int force;
    bool stops;
  };
  const Case cases[] = {
      {FailureAt::Setting, 0, true},       {FailureAt::Setting, 1, false},      {FailureAt::Setting, 2, true},
      {FailureAt::Setting, 7, true},       {FailureAt::LogicalDrive, 0, true},  {FailureAt::LogicalDrive, 1, false},
      {FailureAt::LogicalDrive, 2, false}, {FailureAt::LogicalDrive, 7, true},  {FailureAt::Drive, 0, true},
      {FailureAt::Drive, 1, false},        {FailureAt::Drive, 2, true},         {FailureAt::Drive, 7, true},
  };
  const std::string saved = savedMirrorAndSpare();
  for (const Case& c : cases) {
    const char* where = c.at == FailureAt::Setting ? "setting" : c.at == FailureAt::LogicalDrive ? "logical drive" : "drive";
    SCOPED_TRACE(std::string(where) + " force " + std::to_string(c.force));
    useFreshController();
    std::remove(logPath().c_str());
    std::string text = saved;
    if (c.at == FailureAt::Setting) {
      // The saved NCQ setting differs from the controller's, which refuses
      // the change.
      announceNcq();
      refuseNextPropertyChange();
      text = withAttribute(saved, "Controller", "sataNCQEnabled", "true");
    } else {
      refuseNext(c.at == FailureAt::LogicalDrive ? kCreateLogicalDriveCommand : kAssignFailoverCommand);
    }
    const Ret ret = play(text, EnumForceOption(c.force));
    const std::string after = savedConfig();
    const std::string log = logText();
    const char* failureText = c.at == FailureAt::Setting        ? "NCQ state apply action failed"
                              : c.at == FailureAt::LogicalDrive ? "Error in creating logical drive"
                                                                : "Error in creating global hot spare";
    EXPECT_NE(std::string::npos, log.find(failureText)) << log;
    if (c.stops) {
      EXPECT_NE(0, ret.getReturn()) << log;
      EXPECT_NE(-9, ret.getReturn()) << log;
      // Nothing after the failing step ran.
      if (c.at == FailureAt::Setting) {
        EXPECT_EQ(0u, countOf(after, "<LogicalDrive ")) << log;
      }
      if (c.at != FailureAt::Drive) {
        EXPECT_EQ(0u, countOf(after, "spareType=\"1\"")) << log;
      }
    } else {
      EXPECT_EQ(-9, ret.getReturn()) << log;
      EXPECT_EQ(c.at == FailureAt::LogicalDrive ? 0u : 1u, countOf(after, "<LogicalDrive ")) << log;
      EXPECT_EQ(c.at == FailureAt::Drive ? 0u : 1u, countOf(after, "spareType=\"1\"")) << log;
    }
  }
}

TEST_F(PlaybackForceTest, ASavedJbodIsAskedOfTheLiveDriveAndItsRefusalFollowsTheDriveColumn) {
  // This controller makes no JBODs: it refuses the request.
  const std::string text = withAttribute(savedConfig(), "HardDrive", "jbod", "true", 5);
  for (int force : {0, 1}) {
    SCOPED_TRACE(force);
    std::remove(logPath().c_str());
    const Ret ret = play(text, EnumForceOption(force));
    EXPECT_EQ(force == 1 ? -9 : -5, ret.getReturn()) << logText();
    std::vector<std::string> lines = logLines();
    // A playback that stops names the controllers it had changed.
    if (force == 0) {
      EXPECT_EQ("Playback stopped; controllers already changed: 0.", lines.back()) << logText();
      lines.pop_back();
    }
    EXPECT_EQ("Controller 0   Physical Drive 5   Error in JBOD creation. ", lines.back()) << logText();
  }
}

}  // namespace
}  // namespace qeltest
