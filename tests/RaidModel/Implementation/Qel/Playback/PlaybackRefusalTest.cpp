// Saved texts that cannot be played whole: cut off after an element,
// malformed, empty, or with a controller that lacks its drives. Each is
// refused before anything is changed, and says why; both controllers keep
// the configuration they had.

#include <set>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

constexpr uint32_t kRefusalDrives = 6;

class PlaybackRefusalTest : public PlaybackTest {
 protected:
  PlaybackRefusalTest() : PlaybackTest(twoControllers(kRefusalDrives)) {}

  // A RAID 1 on the first controller and a RAID 5 on the second, saved.
  std::string savedPair() {
    {
      QelLib lib;
      EXPECT_EQ(0, lib.getSystemConfig().getReturn());
      createOn(static_cast<QelAdapter*>(lib.getAdapter(0)), RAID1, {0, 1});
      createOn(static_cast<QelAdapter*>(lib.getAdapter(1)), RAID5, {0, 1, 2});
    }
    return savedConfig();
  }

  // What the simulated controllers hold: their configuration ages and
  // containers.
  std::vector<uint32_t> controllerState() {
    std::vector<uint32_t> state;
    controller().locked([&] {
      for (int c = 0; c < 2; ++c) {
        SimController& sim = controller().controller(c);
        state.push_back(sim.engine().configAge);
        state.push_back(static_cast<uint32_t>(sim.spec().containers.containers.size()));
      }
    });
    return state;
  }

  // The text cut right after the first end of each kind of element in it.
  static std::vector<std::pair<std::string, std::string>> cutAfterEachKind(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> cuts;
    std::set<std::string> kinds;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
      const bool closing = text.compare(at, 2, "</") == 0;
      const size_t nameAt = at + (closing ? 2 : 1);
      const std::string name = text.substr(nameAt, text.find_first_of(" />", nameAt) - nameAt);
      const size_t end = text.find('>', at);
      const bool empty = !closing && text[end - 1] == '/';
      if ((!closing && !empty) || name == "System" || !kinds.insert(name).second) continue;
      cuts.emplace_back(name, text.substr(0, end + 1));
    }
    return cuts;
  }
};

TEST_F(PlaybackRefusalTest, ATextThatIsNotWholeChangesNoController) {
  const std::string saved = savedPair();
  useFreshControllers(twoControllers(kRefusalDrives));
  const std::string before = savedConfig();
  const std::vector<uint32_t> state = controllerState();

  struct Case {
    std::string name;
    std::string text;
    int code;
    std::string because;
  };
  std::vector<Case> cases;
  for (const auto& cut : cutAfterEachKind(saved)) {
    cases.push_back({"cut after " + cut.first, cut.second, -13, "is cut off inside"});
  }
  ASSERT_GE(cases.size(), 4u) << "controllers, drives, logical drives and chunks";
  std::string malformed = saved;
  malformed.insert(malformed.find("<LogicalDrive ") + 14, "< ");
  cases.push_back({"malformed tag", malformed, -13, "a malformed tag <LogicalDrive>"});
  cases.push_back({"empty", "", -13, "the text holds no element"});
  // The second controller's drives left out: its logical drive names drives
  // that the saved controller does not list.
  std::string noDrives = saved;
  const size_t second = noDrives.find("<Controller ", noDrives.find("<Controller ") + 1);
  for (size_t at = noDrives.find("<HardDrive ", second); at != std::string::npos;
       at = noDrives.find("<HardDrive ", second)) {
    const size_t tagEnd = noDrives.find('>', at);
    const size_t stop = noDrives[tagEnd - 1] == '/' ? tagEnd + 1 : noDrives.find("</HardDrive>", at) + 12;
    noDrives.erase(at, stop - at);
  }
  cases.push_back({"second controller without its drives", noDrives, -1, "Controller 1"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(logPath().c_str());
    EXPECT_EQ(c.code, play(c.text, FORCE_NONE).getReturn()) << logText();
    EXPECT_NE(std::string::npos, logText().find(c.because)) << logText();
    EXPECT_EQ(state, controllerState()) << "no controller changed";
  }
  EXPECT_EQ(before, savedConfig());
}

}  // namespace
}  // namespace qeltest
