#pragma once
// Shared by the command-wrapper tests: a wrapper's result or the status it
// threw, and the last FIB the simulator saw.

#include <functional>

#include "tests/support/SimFixture.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {

class WrapperTestBase : public SimTest {
 protected:
  // The wrapper's result, or the status it threw.
  static unsigned int run(const std::function<unsigned int()>& call) {
    try {
      return call();
    } catch (REZ_STATUS status) {
      return status;
    }
  }
  const SimFibRecord& last() const { return sim_.fibLog().back(); }
};

}  // namespace transporttest
