#pragma once
// One figure of a benchmark over its repetitions: the median and the spread
// (lowest and highest), printed together, so that a goal is judged on the
// median and the reader sees how much the runs varied.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport {

class Figure {
 public:
  void add(double value) { values_.push_back(value); }
  bool empty() const { return values_.empty(); }
  double median() const {
    if (values_.empty()) return 0;
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }
  double lowest() const { return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end()); }
  double highest() const { return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end()); }
  // "12.34 (11.90-13.02, 5 runs)".
  std::string text() const {
    char out[96];
    std::snprintf(out, sizeof out, "%.2f (%.2f-%.2f, %zu runs)", median(), lowest(), highest(), values_.size());
    return out;
  }

 private:
  std::vector<double> values_;
};

// CPU time of the calling thread in seconds: its own work, without the time
// it spends waiting.
inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// "met" or "MISSED", for a goal printed beside its figure and reference.
inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Whether a goal can be judged: its figure and its reference were measured
// (a filter that left out either benchmark leaves a zero). Otherwise the
// goal is named as not judged, and no verdict is printed.
inline bool judgeable(const std::string& what, double figure, double reference) {
  if (figure > 0 && reference > 0) return true;
  std::printf("  %-40s not judged: %s was not measured in this run\n", what.c_str(),
              figure > 0 ? "its reference" : "its figure");
  return false;
}

}  // namespace benchsupport
