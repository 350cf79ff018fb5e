// Confirmation questions and single keys, answered through a pseudo-terminal
// as a user would type them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/StallWatch.h"
#include "yelk_zelt/Prompts.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

// How long the terminal may stay silent (or the child not switch modes)
// before a run counts as stuck: the tests' stall bound.
constexpr int kWaitMs = static_cast<int>(testsupport::kStallBound.count());

struct TerminalRun {
  int status = -1;
  std::string output;  // as the terminal shows it, without carriage returns
};

// Reads what the child printed until `until` appears (or, when empty, until
// the terminal closes). False on time-out.
bool readOutput(int master, std::string& output, const std::string& until) {
  for (;;) {
    if (!until.empty() && output.find(until) != std::string::npos) return true;
    pollfd pfd{master, POLLIN, 0};
    if (poll(&pfd, 1, kWaitMs) <= 0) return false;
    char chunk[256];
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return until.empty();  // EIO: the child closed the terminal
    for (ssize_t i = 0; i < n; ++i)
      if (chunk[i] != '\r') output += chunk[i];
  }
}

bool waitForRawMode(int master) {
  for (int waited = 0; waited < kWaitMs; ++waited) {
    termios mode{};
    if (tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0) return true;
    usleep(1000);
  }
  return false;
}

// Runs `body` in a child whose standard streams are a new terminal. Once the
// child has printed `typeAfter` (or switched to raw mode when `raw`), types
// `input`; the child's result is its exit status.
TerminalRun runOnTerminal(const std::function<int()>& body, const std::string& typeAfter, const std::string& input,
                          bool raw = false) {
  TerminalRun run;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    int result = body();
    std::fflush(stdout);
    _exit(result);
  }
  bool ready = raw ? waitForRawMode(master) : readOutput(master, run.output, typeAfter);
  EXPECT_TRUE(ready) << "the child never asked; it printed: " << run.output;
  if (!input.empty()) {
    EXPECT_EQ(write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  EXPECT_TRUE(readOutput(master, run.output, ""));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const char* const kAskY = "Press y, then ENTER to continue or press ENTER to abort: ";
const char* const kAskYes = "Type 'yes', then ENTER to continue or press ENTER to abort: ";
const char* const kAskWriteCache = "Press y, then ENTER to continue or Press ENTER to DISABLE VandrellWriteCache: ";

TEST(Prompts, AnswersTypedOnATerminal) {
  struct Case {
    bool (*warning)(const char*);
    const char* question;
    const char* typed;
    int answer;
  } cases[] = {
      {userwarning, kAskY, "y\n", 1},
      {userwarning, kAskY, "Y\n", 1},
      {userwarning, kAskY, "yes\n", 0},
      {userwarning, kAskY, "\n", 0},
      {userwarning, kAskY, "n\n", 0},
      {userwarningYesNo, kAskYes, "yes\n", 1},
      {userwarningYesNo, kAskYes, "YES\n", 1},
      {userwarningYesNo, kAskYes, "y\n", 0},
      {userwarningYesNo, kAskYes, "yess\n", 0},
      {userwarningYesNo, kAskYes, "\n", 0},
      {userwarningVandrellWriteCache, kAskWriteCache, "y\n", 1},
      {userwarningVandrellWriteCache, kAskWriteCache, "\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.question) + c.typed);
    TerminalRun run = runOnTerminal([&] { return c.warning("Delete pool 1? ") ? 1 : 0; },
                                    c.question, c.typed);
    EXPECT_EQ(run.status, c.answer);
    // The warning as given, the question, the echoed answer and one line end.
    EXPECT_EQ(run.output, std::string("Delete pool 1? ") + c.question + c.typed + "\n");
  }
}

TEST(Prompts, RestOfAnAnswerLineNeverAnswersTheNextQuestion) {
  TerminalRun run = runOnTerminal(
      [] {
        bool first = userwarning("first ");
        bool second = userwarning("second ");
        return (first ? 2 : 0) + (second ? 1 : 0);
      },
      kAskY, "yes\ny\n");
  EXPECT_EQ(run.status, 1);  // "yes" is no; the dropped "s" does not answer the second question
}

TEST(Prompts, NoQuestionWithoutTerminalOrWithNoprompt) {
  TerminalRun noprompt = runOnTerminal(
      [] {
        prompt = 0;
        return userwarning("warning ") && userwarningYesNo("warning ") ? 1 : 0;
      },
      "", "");
  EXPECT_EQ(noprompt.status, 1);
  EXPECT_EQ(noprompt.output, "");

  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    close(toChild[1]);
    close(fromChild[0]);
    bool answer = userwarning("warning ") && userwarningYesNo("warning ") && userwarningVandrellWriteCache("w ");
    std::fflush(stdout);
    _exit(answer ? 1 : 0);
  }
  close(toChild[0]);
  close(fromChild[1]);
  ASSERT_EQ(write(toChild[1], "n\n", 2), 2);
  close(toChild[1]);
  std::string printed;
  char chunk[256];
  ssize_t n;
  while ((n = read(fromChild[0], chunk, sizeof chunk)) > 0) printed.append(chunk, static_cast<size_t>(n));
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(printed, "");
}

TEST(Prompts, KeyIsReadAloneWithoutEchoAndTheTerminalRestored) {
  TerminalRun run = runOnTerminal(
      [] {
        int key = getKey();
        termios mode{};
        tcgetattr(STDIN_FILENO, &mode);
        bool restored = (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
        std::printf("[%d %s]", key, restored ? "restored" : "raw");
        return 0;
      },
      "", "k", true);
  EXPECT_EQ(run.output, "[107 restored]");
}

}  // namespace
