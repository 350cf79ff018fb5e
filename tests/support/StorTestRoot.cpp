// Every test program of the storage library runs under a temporary root of its
// own, so nothing it logs or locks lands in the machine's /var/log or /tmp.
// The library's start-up registered its debug-log set before the root was
// set; dropping the registry means later sets are made under the root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/StorTestRoot.h"
#include "support/TempDir.h"

namespace {
std::string& rootPath() {
  static std::string path;
  return path;
}
}  // namespace

const std::string& testsupport::processTestRoot() { return rootPath(); }

namespace {

class StorTestRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<testsupport::TempDir>();
    mkdir(dir_->file("var").c_str(), 0700);
    mkdir(dir_->file("var/log").c_str(), 0700);
    mkdir(dir_->file("tmp").c_str(), 0700);
    rootPath() = dir_->path();
    STORLIB_NS::setSystemRoot(rootPath());
    STORLIB_NS::StorDebugResetRegistry();
  }
  void TearDown() override {
    STORLIB_NS::StorDebugResetRegistry();
    STORLIB_NS::setSystemRoot("");
    rootPath().clear();
    dir_.reset();
  }

 private:
  std::unique_ptr<testsupport::TempDir> dir_;
};

const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new StorTestRoot);

}  // namespace
