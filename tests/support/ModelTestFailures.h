#pragma once
// A check inside a model test's property that uses gtest's EXPECT (fixture
// helpers do) would otherwise fail the whole test with RapidCheck knowing
// nothing: no shrinking, and the failing sequence is never printed. Routing
// gtest's results through RapidCheck's listener makes such a failure the
// property's own, with its seed and shrunk sequence. RapidCheck prints the
// shrunk case's own description, which is no failure's when the check
// failed only on a timing the replay did not meet, so each failed check's
// message is also written to the error stream as it happens.
//
// RapidCheck runs the shrunk sequence once more to print it, and a failure
// that depended on timing may not come again: it then prints that run's
// description ("no exceptions thrown") and nothing of what failed. A
// sequence run through runAllEchoingFailure writes a failed check
// (RC_ASSERT, RC_FAIL) with the sequence that met it to the error stream
// as it happens.
#include <rapidcheck/gmock.h>
#include <rapidcheck/state.h>

#include <iostream>

namespace stor_test {

class FailedCheckEcho : public ::testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::cerr << "failed check: " << (result.file_name() != nullptr ? result.file_name() : "") << ":"
              << result.line_number() << ": " << result.message() << std::endl;
  }
};

inline void reportExpectFailuresToRapidCheck() {
  static const bool installed = [] {
    rc::gmock::RapidCheckListener::install();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailedCheckEcho);
    return true;
  }();
  (void)installed;
}

template <typename Commands, typename Model, typename System>
void runAllEchoingFailure(const Commands& commands, const Model& initial, System& system) {
  try {
    rc::state::runAll(commands, initial, system);
  } catch (const rc::detail::CaseResult& result) {
    if (result.type == rc::detail::CaseResult::Type::Failure)
      std::cerr << "failed sequence:\n" << rc::toString(commands) << "\n" << result.description << std::endl;
    throw;
  }
}

}  // namespace stor_test
