#pragma once
// Runs the brannet program as a separate process under a temporary root: a
// simulated tiering driver seeded by the test, the driver's device-mapper
// node, a stand-in for the policy-engine service script and the log
// directory. Standard output and standard error are captured apart (or
// standard input and output are a pseudo-terminal), TZ is UTC, and the log
// files are read back with their time stamps masked.
//
//   class MyTest : public yelktest::BrannetTest {};
//   TEST_F(MyTest, X) {
//     seed(yelktest::kOneDeviceSeed);            // or leave the default driver
//     auto run = brannet({"GETCONFIG", "ALL"});   // argv[1..]
//     EXPECT_EQ(run.status, 0);
//     EXPECT_EQ(run.out, "...");  EXPECT_EQ(run.err, "");
//     EXPECT_EQ(eventLog(), "<stamp>  ... \n");
//   }
//
// The program's path comes from BRANNET_PATH (a compile definition of the
// test program).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sim/jov/JovSimControl.h"
#include "support/TempDir.h"
#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "support/TextPattern.h"

namespace yelktest {

// One logical device, no pools or volumes; enabled.
constexpr const char* kOneDeviceSeed =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"SER-A\" wwid=\"5000c5\" vendor=\"VEND\" model=\"MODEL-1\" "
    "capacity=2097152 type=0 props=0 interface=2 status=1\n";

struct BrannetRun {
  int status = -1;  // exit status; 128 + signal number when killed
  std::string out;  // standard output (the terminal's output, carriage returns removed, in terminal mode)
  std::string err;  // standard error
};

struct BrannetRunOptions {
  // Standard input and output on a pseudo-terminal (echo off); `input` is
  // typed into it. Without a terminal, `input` is the program's standard input.
  bool terminal = false;
  std::string input;
  // On a terminal: `input` is typed only once the program's output shows
  // this text, and `beforeAnswer` runs just before (another administrator
  // changing the driver while the program waits for its answer).
  std::string answerAfter;
  std::function<void()> beforeAnswer;
  // Run as this user and group instead of the test's own (0: unchanged).
  uid_t uid = 0;
  // The program name (argv[0]) is a link of this name to the program, in the
  // root, e.g. "brannet-debug1"; empty: the program's own path.
  std::string programName;
  // A directory put first on the library search path (a fake libQELForZELT.so).
  std::string libraryDirectory;
  // Further environment variables of the program (e.g. FAKE_QEL_MODE).
  std::vector<std::pair<std::string, std::string>> environment;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool fileExistsForRunner(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Every log entry's time stamp (24 characters of date and time and its two
// blanks) becomes "<stamp>  ".
inline std::string maskStamps(const std::string& text) {
  return testsupport::replaceMatches(
      text, "(^|\n)[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}  ", "$1<stamp>  ");
}

// The driver's directory (JovSimTest's) is the program's root.
class BrannetTest : public JovSimTest {
 protected:
  void SetUp() override {
    JovSimTest::SetUp();
    for (const char* dir : {"dev", "dev/mapper", "var", "var/log", "etc", "etc/init.d"})
      ASSERT_EQ(mkdir(root_.file(dir).c_str(), 0755), 0) << dir;
    std::ofstream(root_.file("dev/mapper/jov_dev")).close();
    setPolicyEngineRunning(true);
  }

  // The service script stand-in answers "running" (exit 0) or "stopped".
  void setPolicyEngineRunning(bool running) {
    const std::string script = root_.file("etc/init.d/kyv_wem_service");
    std::ofstream(script, std::ios::trunc) << "#!/bin/sh\nexit " << (running ? 0 : 3) << "\n";
    chmod(script.c_str(), 0755);
  }

  std::string rooted(const std::string& relative) const { return root_.file(relative); }
  std::string eventLog() const { return maskStamps(readWholeFile(rooted("var/log/YelkEvt.log"))); }
  std::string errorLog() const { return maskStamps(readWholeFile(rooted("var/log/YelkErr.log"))); }
  // The driver request codes of the journal, in order.
  std::vector<uint32_t> journalCodes() const {
    std::vector<uint32_t> codes;
    for (long i = 0; i < jovsim_journal_count(); ++i) {
      JovSimJournalEntry row{};
      if (jovsim_journal_entry(static_cast<size_t>(i), &row, nullptr, 0) == 0) codes.push_back(row.code);
    }
    return codes;
  }

  BrannetRun brannet(const std::vector<std::string>& args, const BrannetRunOptions& options = {}) {
    std::string program = BRANNET_PATH;
    if (!options.programName.empty()) {
      const std::string link = rooted(options.programName);
      unlink(link.c_str());
      if (symlink(BRANNET_PATH, link.c_str()) != 0) ADD_FAILURE() << "symlink " << link;
      program = link;
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    return options.terminal ? runOnTerminal(words, options) : runWithPipes(words, options);
  }

  // Starts the program without waiting for it, its output discarded, for a
  // test that signals it while it runs; the caller reaps it (exitStatusOf).
  pid_t startBrannet(const std::vector<std::string>& args) {
    std::vector<std::string> words{BRANNET_PATH};
    words.insert(words.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
      const int discard = open("/dev/null", O_RDWR);
      for (int fd : {0, 1, 2}) dup2(discard, fd);
      execProgram(words, {});
    }
    return pid;
  }
  static int exitStatusOf(pid_t pid) { return statusOf(pid); }

  testsupport::TempDir& root_ = dir_;

 private:
  // Runs in the child after its descriptors are in place; never returns.
  [[noreturn]] void execProgram(const std::vector<std::string>& words, const BrannetRunOptions& options) {
    setenv("JOVSIM_ROOT", root_.path().c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    if (!options.libraryDirectory.empty()) {
      const char* old = getenv("LD_LIBRARY_PATH");
      std::string path = options.libraryDirectory + (old != nullptr && *old != '\0' ? std::string(":") + old : "");
      setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    }
    for (const auto& variable : options.environment) setenv(variable.first.c_str(), variable.second.c_str(), 1);
    if (options.uid != 0 && (setgid(options.uid) != 0 || setuid(options.uid) != 0)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(BRANNET_PATH, argv.data());
    _exit(127);
  }

  static void drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      open = false;  // end of file, or EIO once the terminal's last user is gone
    }
  }

  static void collect(int outFd, int errFd, BrannetRun& run) {
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
      pollfd fds[2] = {{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}};
      if (poll(fds, 2, 60000) <= 0) break;
      if (fds[0].revents != 0) drain(outFd, run.out, outOpen);
      if (fds[1].revents != 0) drain(errFd, run.err, errOpen);
    }
  }

  // Reads the terminal until its output holds the text (or a minute passes).
  static void waitForText(int fd, const std::string& text, std::string& into) {
    bool open = true;
    while (open && into.find(text) == std::string::npos) {
      pollfd ready = {fd, POLLIN, 0};
      if (poll(&ready, 1, 60000) <= 0) {
        ADD_FAILURE() << "no \"" << text << "\" in " << into;
        return;
      }
      drain(fd, into, open);
    }
  }

  static int statusOf(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }

  BrannetRun runWithPipes(const std::vector<std::string>& words, const BrannetRunOptions& options) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      execProgram(words, options);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!options.input.empty() && write(in[1], options.input.data(), options.input.size()) < 0) ADD_FAILURE();
    close(in[1]);
    BrannetRun run;
    collect(out[0], err[0], run);
    close(out[0]);
    close(err[0]);
    run.status = statusOf(pid);
    return run;
  }

  BrannetRun runOnTerminal(const std::vector<std::string>& words, const BrannetRunOptions& options) {
    int err[2];
    if (pipe(err) != 0) return {};
    termios settings {};
    cfmakeraw(&settings);
    settings.c_iflag = ICRNL;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_lflag = ICANON | ISIG;  // line input, no echo
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VEOF] = 4;
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, &settings, nullptr);
    if (pid == 0) {
      dup2(err[1], 2);
      close(err[0]);
      close(err[1]);
      execProgram(words, options);
    }
    close(err[1]);
    BrannetRun run;
    if (!options.answerAfter.empty()) waitForText(master, options.answerAfter, run.out);
    if (options.beforeAnswer) options.beforeAnswer();
    if (!options.input.empty() && write(master, options.input.data(), options.input.size()) < 0) ADD_FAILURE();
    collect(master, err[0], run);
    close(master);
    close(err[0]);
    run.status = statusOf(pid);
    run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
    return run;
  }
};

}  // namespace yelktest
