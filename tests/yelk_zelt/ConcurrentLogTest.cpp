// Separate runs writing one log at once: every entry lands exactly once and
// every counter matches its file, across counter growth and a rotation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "YelkLogFixture.h"
#include "yelk_zelt/YelkLog.h"

using yelktest::fileExists;
using yelktest::kStamp;
using yelktest::readFile;
using yelktest::writeFile;

namespace {

constexpr int kProcesses = 3;
constexpr int kEntriesEach = 200;

struct LogContents {
  int counter = -1;
  std::vector<std::string> messages;
};

// Splits a log into its counter and the messages of its entries; an entry
// without the stamp is kept whole so that the comparison shows it.
LogContents parseLog(const std::string& text) {
  LogContents log;
  std::istringstream in(text);
  std::string line;
  if (std::getline(in, line)) log.counter = std::atoi(line.c_str());
  const std::string stamp = kStamp;
  while (std::getline(in, line))
    log.messages.push_back(line.compare(0, stamp.size(), stamp) == 0 ? line.substr(stamp.size()) : line);
  return log;
}

class ConcurrentLogTest : public yelktest::YelkLogFixture {
 protected:
  void writeFromProcesses() {
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        for (int i = 0; i < kEntriesEach; ++i) {
          std::string message = "process " + std::to_string(p) + " entry " + std::to_string(i);
          yelkprintf(FILE_OUT, message.c_str());
        }
        _exit(0);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
};

TEST_F(ConcurrentLogTest, ProcessesWritingOneLogLoseNothing) {
  struct Case {
    const char* what;
    const char* seeded;
    int backupEntries;  // entries that reach the backup; -1 when there is none
  } cases[] = {
      {"from a missing log, counter gaining digits", nullptr, -1},
      {"across a rotation", "2450\n", 50},
  };
  const std::string backup = root_.file("var/log/YelkEvt.bak");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeLogs();
    if (c.seeded != nullptr) writeFile(eventLog(), c.seeded);
    writeFromProcesses();

    LogContents log = parseLog(readFile(eventLog()));
    std::multiset<std::string> seen(log.messages.begin(), log.messages.end());
    EXPECT_EQ(log.counter, static_cast<int>(log.messages.size()) - 1);
    if (c.backupEntries >= 0) {
      LogContents moved = parseLog(readFile(backup));
      EXPECT_EQ(moved.counter, MAX_LOG_ENTRIES);
      EXPECT_EQ(static_cast<int>(moved.messages.size()), c.backupEntries);
      seen.insert(moved.messages.begin(), moved.messages.end());
    } else {
      EXPECT_FALSE(fileExists(backup));
    }
    std::multiset<std::string> expected;
    for (int p = 0; p < kProcesses; ++p)
      for (int i = 0; i < kEntriesEach; ++i)
        expected.insert("process " + std::to_string(p) + " entry " + std::to_string(i));
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(fileExists(eventLog() + ".new"));
  }
}

}  // namespace
