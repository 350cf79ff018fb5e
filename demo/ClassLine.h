#pragma once
// A class as a demo step shows it: how many instances a client got and the
// first few of them named, on a line of its own or beside related classes,
// while every instance goes whole to the step's file, so a step stays a
// screenful.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace demo {

// "Class: 3 (a, b, c)" with the first `shown` named; every instance goes to
// `full`.
inline std::string classSummary(const std::string& className, const std::vector<std::string>& instances,
                                const std::vector<std::string>& named, std::ostream& full, size_t shown = 4) {
  std::string line = className + ": " + std::to_string(instances.size());
  for (size_t i = 0; i < named.size() && i < shown; ++i) line += (i == 0 ? " (" : ", ") + named[i];
  if (named.size() > shown) line += ", and " + std::to_string(named.size() - shown) + " more";
  if (!named.empty()) line += ")";
  for (const std::string& instance : instances) full << instance << "\n";
  return line;
}

inline void showClassLine(const std::string& className, const std::vector<std::string>& instances,
                          const std::vector<std::string>& named, std::ostream& full, size_t shown = 4) {
  std::printf("  %s\n", classSummary(className, instances, named, full, shown).c_str());
}

// Summaries of related classes on one line.
class ClassLineGroup {
 public:
  void add(const std::string& summary) { line_ += (line_.empty() ? "  " : "; ") + summary; }
  // Prints what was added, if anything, and starts a new line.
  void flush() {
    if (!line_.empty()) std::printf("%s\n", line_.c_str());
    line_.clear();
  }

 private:
  std::string line_;
};

}  // namespace demo
