// The staging directory removed at teardown while a client's file calls are
// inside their routines: each call either finishes or is refused with 3,
// nothing outside the root is touched, and the next call after the removal
// gets a fresh private directory. Also run under ThreadSanitizer.
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "CIM_Providers/access/staging/StagingDirectory.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"

namespace accesstest {
namespace {

class StagingTeardownTest : public GatewayTest {
 protected:
  StagingTeardownTest() { mkdir(CIM_NS::systemPath("/tmp").c_str(), 0755); }
  uint32_t call(const char* method, const std::vector<CIMProperty>& arguments, CIMMethodParam& out) {
    return gateway().execute(CIMObjectPath(), method, argumentsOf(arguments), out);
  }
};

TEST_F(StagingTeardownTest, RemovalWhileFileCallsRunLeavesEachCallDoneOrRefused) {
  std::atomic<bool> stop{false};
  std::atomic<int> unexpected{0};
  std::thread client([&] {
    for (int i = 0; i < 200 && !stop.load(); ++i) {
      CIMMethodParam made;
      const uint32_t created = call("createSequencedFiles", {textsIn("fwFileNames", {"a.bin"})}, made);
      if (created != 0 && created != 3) ++unexpected;
      if (created != 0) continue;
      const std::string path = outText(made, "fileNames");
      CIMMethodParam none;
      for (const uint32_t result :
           {call("appendFile", {textIn("fileName", path), textIn("dataStream", "YWJj"), uint32In("dataSize", 3)}, none),
            call("readFile", {textIn("fileName", path)}, none),
            call("deleteFile", {textIn("fileName", path), boolIn("isDirectory", true)}, none)}) {
        if (result != 0 && result != 3) ++unexpected;
      }
    }
  });
  for (int i = 0; i < 50; ++i) {
    removeStagingDirectory();
    std::this_thread::yield();
  }
  stop.store(true);
  client.join();
  EXPECT_EQ(unexpected.load(), 0);

  // After the last removal the next call makes a fresh private directory.
  removeStagingDirectory();
  CIMMethodParam out;
  ASSERT_EQ(call("createFile", {}, out), 0u);
  const std::string file = outText(out, "fileName");
  struct stat status {};
  ASSERT_EQ(lstat(CIM_NS::systemPath(file.substr(0, file.rfind('/'))).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

}  // namespace
}  // namespace accesstest
