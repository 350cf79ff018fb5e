#pragma once
// The rich scenario's classic controller with a channel open on it, and the
// container destruction (CT 17) sent to it raw, below the library.

#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/support/SimFixture.h"

namespace transporttest {

class SimRichContainerTest : public SimTest {
 protected:
  static constexpr uint32_t kDestroy = 17, kDestroyed = 59;

  SimRichContainerTest() : SimTest(simRichScenario(SimRichProfile::Classic)) {}
  void SetUp() override { openChannel(true); }

  // The controller's answer to destroying the container of that number.
  uint32_t destroy(uint32_t container) {
    RawContainerCommand command;
    command.code = kDestroy;
    command.words[0] = container;
    return command.send(sim_, ctx_.pCommContext->fd);
  }
};

}  // namespace transporttest
