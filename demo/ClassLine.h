#pragma once
// A class as a demo step shows it: one line with how many instances a client
// got and the first few of them named, while every instance goes whole to
// the step's file, so a step stays a screenful.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace demo {

inline void showClassLine(const std::string& className, const std::vector<std::string>& instances,
                          const std::vector<std::string>& named, std::ostream& full, size_t shown = 4) {
  std::string line = "  " + className + ": " + std::to_string(instances.size());
  for (size_t i = 0; i < named.size() && i < shown; ++i) line += (i == 0 ? " (" : ", ") + named[i];
  if (named.size() > shown) line += ", and " + std::to_string(named.size() - shown) + " more";
  if (!named.empty()) line += ")";
  std::printf("%s\n", line.c_str());
  for (const std::string& instance : instances) full << instance << "\n";
}

}  // namespace demo
