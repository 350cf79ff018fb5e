#pragma once
// RapidCheck reads RC_PARAMS once, when the first property runs, so a model
// test calls fixModelTestBudget() before its first rc::check. A plain run
// (CI, scripts/test.sh) gets a fixed seed and a budget that ends within a few
// minutes, so a failure repeats exactly. STOR_MODEL_RUNS=N asks for a long run
// of N sequences with a fresh seed (RapidCheck prints it on failure); RC_PARAMS
// set by hand wins over both, for replaying a seed or a shrunk case.
#include <cstdlib>
#include <string>

namespace stor_test {

constexpr unsigned long long kModelTestSeed = 20261217;

inline void fixModelTestBudget(int ciSequences) {
  if (std::getenv("RC_PARAMS") != nullptr) {
    return;
  }
  std::string params;
  if (const char* runs = std::getenv("STOR_MODEL_RUNS")) {
    params = "max_success=" + std::string(runs);
  } else {
    params = "seed=" + std::to_string(kModelTestSeed) + " max_success=" + std::to_string(ciSequences);
  }
  setenv("RC_PARAMS", params.c_str(), 1);
}

}  // namespace stor_test
