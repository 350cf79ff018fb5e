#pragma once
// The sanitizers' reports of a forked test round. A report written while
// the child ends can be cut short by the child's own exit, which then
// leaves the exit status 0: the child's error stream is kept in a file and
// read for reports once the child has gone. Made before the fork; the child
// calls redirect() first.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ChildOutcome.h"

namespace testsupport {

class ChildSanitizerReports {
 public:
  explicit ChildSanitizerReports(std::string file) : file_(std::move(file)) {}

  // In the child: its error stream goes to the file.
  void redirect() const {
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    dup2(fd, STDERR_FILENO);
    close(fd);
  }

  // In the parent, after the child has gone: copies what the child wrote to
  // the parent's error stream, and answers the first report line (empty
  // when there is none).
  std::string firstReport() const {
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    std::fwrite(written.data(), 1, written.size(), stderr);
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
      for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                               "runtime error:"}) {
        if (line.find(mark) != std::string::npos) return line;
      }
    }
    return "";
  }

 private:
  std::string file_;
};

// Runs `round` in a forked child whose error stream is kept in `folder`:
// the child's outcome (empty when it exited 0), with the first sanitizer
// report it wrote.
template <typename Round>
std::string childOutcomeWithReports(const std::string& folder, Round&& round) {
  const ChildSanitizerReports reports(folder + "/child-stderr");
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child == 0) {
    reports.redirect();
    round();
    std::exit(0);
  }
  if (child < 0) return "fork failed";
  std::string outcome = childOutcome(child);
  const std::string report = reports.firstReport();
  if (!report.empty()) outcome += (outcome.empty() ? "" : "; ") + report;
  return outcome;
}

}  // namespace testsupport
