#pragma once
// The storage gateway over a recording library (or one derived from it) on
// the rich simulated controller: loaded once, with the recording emptied
// before each test.

#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingLibrary.h"

namespace accesstest {

template <typename Library>
class RecordingGatewayTestOf : public GatewayTest {
 protected:
  RecordingGatewayTestOf()
      : GatewayTest(STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Classic)) {
    library_.StorLib::getSystemConfig();
    monitor_.library = &library_;
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
    library_.calls.clear();
  }

  Library library_;
};

using RecordingGatewayTest = RecordingGatewayTestOf<RecordingLibrary>;

}  // namespace accesstest
