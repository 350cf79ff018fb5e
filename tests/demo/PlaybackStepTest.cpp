// The demo's playback step: the lab machine's configuration, with the mirror
// the step makes on kes0, saved and played back onto a fresh lab machine,
// whose verdict names what was recreated.

#include <gtest/gtest.h>

#include <string>

#include "demo/PlaybackStep.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"

namespace qeltest {
namespace {

class PlaybackStepTest : public QelTest {
 protected:
  PlaybackStepTest() : QelTest(SimScenario::arrayDrives()) {}
};

TEST_F(PlaybackStepTest, TheLabConfigurationPlaysBackOntoAFreshLabMachine) {
  const std::string saved = root_.file("tmp/lab-config.xml");
  ASSERT_EQ("", demo::saveLabConfiguration(saved)) << errorLog();
  const std::string text = fileText(saved);
  EXPECT_NE(std::string::npos, text.find("name=\"mirror\"")) << text;

  sim_.uninstall();
  ControllerSimulator fresh(SimScenario::arrayDrives());
  fresh.install();
  const std::string log = root_.file("tmp/playback.log");
  const std::string verdict = demo::playBackSaved(saved, log);
  fresh.uninstall();
  EXPECT_EQ(0u, verdict.find("played back")) << verdict << "\n" << fileText(log);
  EXPECT_NE(std::string::npos, verdict.find("\"mirror\" RAID 1 74 MB on kes0")) << verdict;
}

}  // namespace
}  // namespace qeltest
