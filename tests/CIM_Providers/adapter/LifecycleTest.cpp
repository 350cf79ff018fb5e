// Start and stop of the provider. Each case loads the library afresh, so
// each runs in a process of its own (see CMakeLists.txt).
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/CIM_Providers/adapter/ProviderTestSupport.h"
#include "tests/support/TempDir.h"

namespace cmpitest {
namespace {

CMPIStatus enumerate(LoadedProvider& p, SimResult** result) {
  *result = p.broker.newResult();
  return p.instance->ft->enumerateInstances(p.instance, p.broker.newContext(), &(*result)->face,
                                            p.broker.newPath(kNs, "QEL_HostComputerSystem"), nullptr);
}

// The object manager's shutdown: `calls` terminating cleanups.
void shutDown(LoadedProvider& p, int calls) {
  for (int i = 0; i < calls; ++i) p.instance->ft->cleanup(p.instance, p.broker.newContext(), 1);
}

// Lines of the provider log that end with `text`.
int logLines(const std::string& file, const std::string& text) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++n;
  }
  return n;
}

// The texts of the `count` lines after the last line that ends with `text`
// (each line's text follows its level tag, the last "::").
std::vector<std::string> linesAfterLast(const std::string& file, const std::string& text, size_t count) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  size_t last = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) last = i;
  }
  std::vector<std::string> out;
  for (size_t i = last + 1; i < lines.size() && out.size() < count; ++i) {
    const size_t mark = lines[i].rfind("::");
    std::string body = mark == std::string::npos ? lines[i] : lines[i].substr(mark + 2);
    if (!body.empty() && body[0] == ' ') body.erase(0, 1);
    out.push_back(body);
  }
  return out;
}

TEST(Lifecycle, Start) {
  LoadedProvider p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  // The provider log is written only while its file exists.
  testsupport::TempDir root;
  mkdir((root.path() + "/var").c_str(), 0700);
  mkdir((root.path() + "/var/log").c_str(), 0700);
  const std::string log = root.path() + "/var/log/SMIS.txt";
  std::ofstream(log).flush();
  p.setRoot(root.path().c_str());
  p.createAll();
  // The first count is written before the start opens the log.
  for (int count = 2; count <= 4; ++count) EXPECT_EQ(logLines(log, "Ref count = " + std::to_string(count)), 1);
  EXPECT_EQ(logLines(log, "Provider Initialization already done"), 3);
  EXPECT_EQ(logLines(log, "CMPIMI : Provider Initialized successfully"), 1);
  // One start for the four factories: the registered profiles were found.
  EXPECT_NE(p.profiles().find("SNIA+SMI-S+1.5.0"), std::string::npos);
  EXPECT_NE(p.profiles().find("SNIA+Server+1.5.0"), std::string::npos);
  SimResult* result = nullptr;
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_OK);
  EXPECT_EQ(result->ofKind("instance").size(), 3u);
  // Inactivity: never unload, nothing changes.
  CMPIStatus status = p.instance->ft->cleanup(p.instance, p.broker.newContext(), 0);
  EXPECT_EQ(status.rc, CMPI_RC_NEVER_UNLOAD);
  EXPECT_EQ(status.msg, nullptr);
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_OK);
  EXPECT_EQ(result->ofKind("instance").size(), 3u);
  // A failed request adds the line that names its operation.
  p.broker.fail("getNameSpace");
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_ERR_INVALID_NAMESPACE);
  EXPECT_EQ(logLines(log, "EnumInstances operation failed,                 refer previous log lines for reason"), 1);
  // A refused ActivateFilter: its entry trace, then "INVALID : Indication MI",
  // then the refusal.
  p.indication->ft->activateFilter(nullptr, p.broker.newContext(), nullptr, "QEL_A", nullptr, 1);
  EXPECT_EQ(linesAfterLast(log, "Entering CMPIMI QelCmpiMIActivateFilter()", 3),
            (std::vector<std::string>{"INVALID : Indication MI", "The input parameters are invalid",
                                      "Exiting CMPIMI QelCmpiMIActivateFilter()"}));
  shutDown(p, 4);
  EXPECT_EQ(logLines(log, "Provider CleanUp already done"), 3);
  p.setRoot("");
}

TEST(Lifecycle, FailedStart) {
  LoadedProvider p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.script->storageStarts = false;
  p.instance = p.host.createInstanceMI();
  ASSERT_NE(p.instance, nullptr);
  // The start is not retried by a later factory call.
  p.script->storageStarts = true;
  p.createAll();
  ASSERT_NE(p.association, nullptr);
  SimResult* result = nullptr;
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_OK);
  EXPECT_TRUE(result->ofKind("instance").empty());
  EXPECT_EQ(result->doneCount(), 1);
  EXPECT_EQ(p.profiles(), "///:.|///:.");
  shutDown(p, 5);
}

// One registered profile missing: the start reports failure and leaves both
// paths empty, while requests are served.
TEST(Lifecycle, OneProfileMissing) {
  LoadedProvider p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.script->profilesFound = 1;
  p.instance = p.host.createInstanceMI();
  EXPECT_EQ(p.profiles(), "///:.|///:.");
  SimResult* result = nullptr;
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_OK);
  EXPECT_EQ(result->ofKind("instance").size(), 3u);
  shutDown(p, 1);
}

TEST(Lifecycle, Teardown) {
  LoadedProvider p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.createAll();
  const CMPIStatus first = p.instance->ft->cleanup(p.instance, p.broker.newContext(), 1);
  const CMPIStatus second = p.association->ft->cleanup(p.association, p.broker.newContext(), 1);
  const CMPIStatus third = p.method->ft->cleanup(p.method, p.broker.newContext(), 1);
  // The first three only count down: requests still work.
  SimResult* result = nullptr;
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_OK);
  EXPECT_EQ(result->ofKind("instance").size(), 3u);
  const CMPIStatus last = p.indication->ft->cleanup(p.indication, p.broker.newContext(), 1);
  for (const CMPIStatus& status : {first, second, third, last}) {
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    EXPECT_EQ(status.msg, nullptr);
  }
  // Torn down: no adapter any more, and no new start. A request says why;
  // a second start in the process starts nothing, and the requests after
  // it are refused with the same reason.
  const std::string stopped =
      "The provider was stopped in this process: it starts again only when the CIM server loads it afresh";
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(messageOf(enumerate(p, &result)), stopped);
  EXPECT_NE(p.host.createInstanceMI(), nullptr);
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(messageOf(enumerate(p, &result)), stopped);
}

TEST(Lifecycle, NullContextTeardown) {
  LoadedProvider p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.instance = p.host.createInstanceMI();
  const CMPIStatus status = p.instance->ft->cleanup(p.instance, nullptr, 1);
  EXPECT_EQ(status.rc, CMPI_RC_OK);
  EXPECT_EQ(messageOf(status), "Warning : The input parameters are invalid");
  SimResult* result = nullptr;
  EXPECT_EQ(enumerate(p, &result).rc, CMPI_RC_ERR_FAILED);
}

}  // namespace
}  // namespace cmpitest
