// Two playbacks started at once share the library's playback state: one
// runs while the other waits, so each one's log lines stay together and
// each gets its own result.

#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/StorLibInit.h"
#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

// The loaded library makes its global lock at start-up; this program links
// the library's objects without that start-up object, so it makes the lock
// itself: the two playbacks' libraries register their logs under it.
qel::StorLibInit libraryStartUp;

TEST_F(PlaybackTest, TwoPlaybacksAtOnceRunOneAfterTheOther) {
  const std::string saved = savedConfig();
  const std::string otherBios = withAttribute(saved, "Controller", "biosVersion", "0.0-1");
  Ret results[2];
  std::thread first([&] { results[0] = play(saved, FORCE_NONE); });
  std::thread second([&] { results[1] = play(otherBios, FORCE_NONE); });
  first.join();
  second.join();
  EXPECT_EQ(0, results[0].getReturn());
  EXPECT_EQ(0, results[1].getReturn());

  // Each playback's lines in one piece: the one with the version line and
  // the one without, in either order.
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(1u, lines.size() % 2);
  const size_t half = lines.size() / 2;
  const bool versionFirst = lines.front().find("bios version mismatch") != std::string::npos;
  const std::vector<std::string> plain(versionFirst ? lines.begin() + half + 1 : lines.begin(),
                                       versionFirst ? lines.end() : lines.begin() + half);
  const std::vector<std::string> withVersion(versionFirst ? lines.begin() : lines.begin() + half, versionFirst ? lines.begin() + half + 1 : lines.end());
  ASSERT_NE(std::string::npos, withVersion.front().find("bios version mismatch")) << logText();
  EXPECT_EQ(plain, std::vector<std::string>(withVersion.begin() + 1, withVersion.end())) << logText();
}

}  // namespace
}  // namespace qeltest
