// The roles a drive of the rich controller may hold, asked raw, below the
// library: a spare is global or dedicated (to one or more containers), never
// both at once; a drive passed to the host as a JBOD becomes no spare and no
// member of a logical drive, except through a simple volume over the whole
// of that one drive, which takes it back from the host with its data. A
// refusal changes nothing.

#include <functional>
#include <string>
#include <vector>

#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/drives/SimRichWithJbods.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimRawCreation.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace driveroles {

using L = SimRichLayout;

constexpr uint32_t kAssign = 41, kClear = 42, kSpareDone = 82, kSpareRefused = 83;
constexpr uint32_t kDedicated = 2;
constexpr uint32_t kMakeJbod = 242, kJbodMade = 403;
constexpr uint32_t kCreate = 237, kCreated = 112, kCreationRefused = 219;
constexpr uint32_t kGlobalWordFeature = 1u << 4;
constexpr uint8_t kVolumeCode = 1;
constexpr uint32_t kSpare = L::kSleepingDrive;  // slice 5, bus 1 target 2

class SimDriveRoleRulesTest : public SimTest {
 protected:
  SimDriveRoleRulesTest() : SimTest(simRichWithJbods()) {}
  void SetUp() override { openChannel(true); }

  SimControllerSpec& spec() { return sim_.controller(0).spec(); }
  uint32_t send(uint32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0, std::vector<uint8_t> payload = {}) {
    return RawContainerCommand::sendWords(sim_, ctx_.pCommContext->fd, code, w0, w1, w2, std::move(payload));
  }
  uint32_t globalWord() {
    const SimIdentity& id = spec().identity;
    return id.supplement && (id.supplementFeatures & kGlobalWordFeature) != 0 ? 0x80000000u : 99u;
  }
  uint32_t makeGlobal(uint32_t slice) { return send(kAssign, globalWord(), slice, 0); }
  uint32_t dropGlobal(uint32_t slice) { return send(kClear, globalWord(), slice, 0); }
  uint32_t dedicate(uint32_t container, uint32_t slice) { return send(kAssign, L::uidOf(container), slice, kDedicated); }
  uint32_t undedicate(uint32_t container, uint32_t slice) {
    return send(kClear, L::uidOf(container), slice, kDedicated);
  }
  // The spare's roles as the controller holds them: "global", and
  // "dedicated N" for each container, in container order.
  std::string rolesOf(uint32_t slice) {
    std::string roles = spec().failover.isGlobal(slice) ? "global" : "";
    for (const auto& set : spec().failover.dedicated) {
      for (uint32_t s : set.second) {
        if (s == slice) roles += (roles.empty() ? "" : ", ") + std::string("dedicated ") + std::to_string(set.first - 0x100u);
      }
    }
    return roles.empty() ? "none" : roles;
  }
  std::vector<uint8_t> failoverEntriesOf(uint32_t slice) {
    for (SimDrive& d : spec().drives) {
      if (d.slice == slice) return d.metadata.blocks[2];
    }
    return {};
  }
  size_t presentContainers() {
    size_t n = 0;
    for (const SimContainer& c : spec().containers.containers) n += c.present ? 1 : 0;
    return n;
  }
  bool isJbod(uint32_t slice) {
    for (const SimDrive& d : spec().drives) {
      if (d.slice == slice) return d.operations.jbod;
    }
    return false;
  }
  // The blocks of the data area of the spare's drive.
  uint64_t spareDataArea() {
    for (const SimSlice& s : spec().containers.slices) {
      if (s.slice == kSpare) return s.size;
    }
    ADD_FAILURE() << "no slice " << kSpare;
    return 0;
  }
  // A creation request naming the spare's drive (bus 1, target 2) once, with
  // a drive of bus 0 before it for levels of more than one member; a simple
  // volume takes volumeBlocks from the start of the data area.
  std::vector<uint8_t> creationOver(uint8_t code, uint64_t volumeBlocks = 0x8000) {
    constexpr size_t kLongSegment = 20;
    const uint32_t spareAddress = (L::busOf(kSpare) << 24) | L::targetOf(kSpare);
    Creation c;
    c.code = code;
    c.number = 4;
    c.targets = code == kVolumeCode ? std::vector<uint32_t>{spareAddress} : std::vector<uint32_t>{0, spareAddress};
    std::vector<uint8_t> p = c.payload();
    if (code != kVolumeCode) return p;
    p.resize(128 + kLongSegment);
    STORLIB_NS::setRecordU64(p.data(), 64 + 4, 128);
    STORLIB_NS::setRecordU64(p.data(), 64 + 12, volumeBlocks);
    return p;
  }
};

// The rich scenario's spare is the RAID 5's (container 0). Each step starts
// where the last left it: the controller's answer and the roles after.
TEST_F(SimDriveRoleRulesTest, ASpareIsGlobalOrDedicatedNeverBoth) {
  struct Step {
    const char* what;
    std::function<uint32_t()> request;
    uint32_t answer;
    const char* roles;
  };
  const Step steps[] = {
      {"made global while dedicated", [&] { return makeGlobal(kSpare); }, kSpareRefused, "dedicated 0"},
      {"dedicated to the mirror too", [&] { return dedicate(L::kRaid1, kSpare); }, kSpareDone,
       "dedicated 0, dedicated 1"},
      {"made global while dedicated to two", [&] { return makeGlobal(kSpare); }, kSpareRefused,
       "dedicated 0, dedicated 1"},
      {"released from the RAID 5", [&] { return undedicate(L::kRaid5, kSpare); }, kSpareDone, "dedicated 1"},
      {"a global release of a dedicated spare", [&] { return dropGlobal(kSpare); }, kSpareRefused, "dedicated 1"},
      {"released from the mirror", [&] { return undedicate(L::kRaid1, kSpare); }, kSpareDone, "none"},
      {"made global", [&] { return makeGlobal(kSpare); }, kSpareDone, "global"},
      {"dedicated while global", [&] { return dedicate(L::kRaid5, kSpare); }, kSpareRefused, "global"},
      {"a dedicated release of a global spare", [&] { return undedicate(L::kRaid5, kSpare); }, kSpareRefused, "global"},
      {"released from the global set", [&] { return dropGlobal(kSpare); }, kSpareDone, "none"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::vector<uint8_t> entries = failoverEntriesOf(kSpare);
    EXPECT_EQ(step.request(), step.answer);
    EXPECT_EQ(rolesOf(kSpare), step.roles);
    if (step.answer == kSpareRefused) {
      EXPECT_EQ(failoverEntriesOf(kSpare), entries) << "no failover entry changed";
    }
  }
}

// The spare freed and passed to the host: each request that would give the
// JBOD another role is refused and leaves it the host's; a simple volume of
// it alone takes it back.
TEST_F(SimDriveRoleRulesTest, AJbodIsNoSpareAndNoMemberButASimpleVolumeTakesItBack) {
  ASSERT_EQ(undedicate(L::kRaid5, kSpare), kSpareDone);
  ASSERT_EQ(send(kMakeJbod, kSpare), kJbodMade);
  struct Refused {
    const char* what;
    std::function<uint32_t()> request;
    uint32_t answer;
    const char* refusal;  // the controller's refusal line, when it logs one
  };
  const Refused rows[] = {
      {"a global spare", [&] { return makeGlobal(kSpare); }, kSpareRefused, nullptr},
      {"a dedicated spare", [&] { return dedicate(L::kRaid5, kSpare); }, kSpareRefused, nullptr},
      {"a member of a new RAID 0", [&] { return send(kCreate, 0, 0, 0, creationOver(kStripe)); }, kCreationRefused,
       "new container: slice 5 is a JBOD"},
      // The rest of the host's disk would become free space under its data.
      {"a simple volume of part of it", [&] { return send(kCreate, 0, 0, 0, creationOver(kVolumeCode)); },
       kCreationRefused, "new container: slice 5 is a JBOD"},
  };
  for (const Refused& row : rows) {
    SCOPED_TRACE(row.what);
    const size_t refusals = sim_.controller(0).refusals().size();
    const size_t containers = presentContainers();
    EXPECT_EQ(row.request(), row.answer);
    EXPECT_TRUE(isJbod(kSpare));
    EXPECT_EQ(rolesOf(kSpare), "none");
    EXPECT_EQ(presentContainers(), containers);
    if (row.refusal != nullptr) {
      ASSERT_EQ(sim_.controller(0).refusals().size(), refusals + 1);
      EXPECT_EQ(sim_.controller(0).refusals().back(), row.refusal);
    }
  }

  EXPECT_EQ(send(kCreate, 0, 0, 0, creationOver(kVolumeCode, spareDataArea())), kCreated);
  EXPECT_FALSE(isJbod(kSpare)) << "the simple volume's drive is the controller's again";
  EXPECT_NE(sim_.controller(0).containers().container(4), nullptr);
}

}  // namespace driveroles
}  // namespace transporttest
