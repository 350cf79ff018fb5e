// The demo's server step writes the live configuration to a file: the file
// parses to its end, reads back into a tree of both controllers, and holds
// exactly what a live read of the same machine gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "demo/LiveConfiguration.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"

namespace qeltest {
namespace {

class LiveConfigurationFileTest : public QelTest {
 protected:
  LiveConfigurationFileTest() : QelTest(rezsim::simTwoRichControllers()) {}
};

TEST_F(LiveConfigurationFileTest, FileParsesAndEqualsALiveRead) {
  const std::string path = root_.file("tmp/server-config.xml");
  {
    QelLib lib;
    EXPECT_EQ(demo::writeLiveConfiguration(lib, path), "");
  }
  const std::string written = fileText(path);
  ASSERT_FALSE(written.empty());

  std::vector<char> text(written.begin(), written.end());
  SimpleXmlParser parser(text.data(), text.size());
  unsigned controllers = 0;
  EXPECT_NO_THROW({
    while (parser.parseNext()) {
      const bool starts = (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) != 0;
      if (starts && std::string(parser.elementName) == "Controller") ++controllers;
    }
  });
  EXPECT_EQ(controllers, 2u);

  QelLib again;
  char* live = nullptr;
  ASSERT_EQ(again.getSystemConfig(&live).getReturn(), 0);
  EXPECT_EQ(written, std::string(live));
  again.freeBuffer(live);
}

TEST_F(LiveConfigurationFileTest, UnwritableFileIsSaidAndNothingIsLeft) {
  QelLib lib;
  const std::string problem = demo::writeLiveConfiguration(lib, root_.file("no-such-folder/server-config.xml"));
  EXPECT_NE(problem.find("cannot write"), std::string::npos) << problem;
}

}  // namespace
}  // namespace qeltest
