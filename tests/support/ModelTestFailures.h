#pragma once
// A check inside a model test's property that uses gtest's EXPECT (fixture
// helpers do) would otherwise fail the whole test with RapidCheck knowing
// nothing: no shrinking, and the failing sequence is never printed. Routing
// gtest's results through RapidCheck's listener makes such a failure the
// property's own, with its message, seed and shrunk sequence.
#include <rapidcheck/gmock.h>

namespace stor_test {

inline void reportExpectFailuresToRapidCheck() {
  static const bool installed = [] {
    rc::gmock::RapidCheckListener::install();
    return true;
  }();
  (void)installed;
}

}  // namespace stor_test
