#pragma once
// A simulated tiering driver in a temporary directory, with the driver's
// device-mapper node present under the test's path root (tests that need it
// missing remove it), and a ZeltSystem built over it.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/support/StorTestRoot.h"
#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"

inline std::string tieringFileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class TieringTreeTest : public JovSimTest {
 protected:
  void SetUp() override {
    JovSimTest::SetUp();
    mkdir(rooted("/dev").c_str(), 0700);
    mkdir(rooted("/dev/mapper").c_str(), 0700);
    std::ofstream(rooted("/dev/mapper/jov_dev")).close();
  }
  void TearDown() override {
    unlink(rooted("/dev/mapper/jov_dev").c_str());
    rmdir(rooted("/dev/mapper").c_str());
    rmdir(rooted("/dev").c_str());
    JovSimTest::TearDown();
  }

  static std::string rooted(const std::string& path) { return testsupport::processTestRoot() + path; }

  // A system built as the library builds one; the Ret must stay 0.
  std::unique_ptr<zelt::ZeltSystem> builtSystem() {
    auto system = std::make_unique<zelt::ZeltSystem>();
    zelt::Ret ret;
    system->buildChildren(nullptr, ret);
    EXPECT_EQ(ret.getReturn(), 0);
    return system;
  }

  static zelt::ZeltAdapter* adapterOf(zelt::ZeltSystem& system) {
    return dynamic_cast<zelt::ZeltAdapter*>(system.getObject(0UL));
  }

  static std::string configXml(const zelt::RaidObject& root) {
    char* text = nullptr;
    zelt::XMLWriter writer(&text);
    writer.writeTree(&root);
    return text != nullptr ? text : "";
  }

};
