// A drive is a member or a spare, never both, and only a drive that answers
// stands by: asked raw, below the library, on the rich controller. A
// rebuild that takes a spare takes it out of every set; a spare that fails
// or is taken down leaves every set and is no rebuild target; a migration or
// a new container naming a spare, or a drive that is down or failed, is
// refused with nothing changed.

#include <functional>
#include <string>
#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimRawCreation.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace spareroles {

using L = SimRichLayout;

constexpr uint32_t kAssign = 41, kSetDead = 72, kMorph = 252, kCreate = 237;
constexpr uint32_t kSpareDone = 82, kSpareRefused = 83, kMarkedDead = 190;
constexpr uint32_t kMorphStarted = 253, kMorphRefused = 332, kCreationRefused = 219;
constexpr uint32_t kDedicated = 2, kGlobal = 0x80000000u;
constexpr uint32_t kFirmwareRaid5 = 4, kMorphAddMembers = 2;
constexpr uint32_t kTargetControl = 80, kTakeDown = 6;
constexpr size_t kDeadKeyAt = 88;
constexpr uint32_t kSpare = L::kSleepingDrive;  // the RAID 5's dedicated spare

class SimSpareRolesTest : public SimTest {
 protected:
  SimSpareRolesTest() : SimTest(simRichScenario(SimRichProfile::Classic)) {}
  void SetUp() override { openChannel(true); }

  SimControllerSpec& spec() { return sim_.controller(0).spec(); }
  uint32_t send(uint32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0, std::vector<uint8_t> payload = {}) {
    return RawContainerCommand::sendWords(sim_, ctx_.pCommContext->fd, code, w0, w1, w2, std::move(payload));
  }
  uint32_t dedicate(uint32_t container, uint32_t slice) { return send(kAssign, L::uidOf(container), slice, kDedicated); }
  uint32_t makeGlobal(uint32_t slice) { return send(kAssign, kGlobal, slice, 0); }
  // Marks the container's member on the slice dead, by the key the
  // controller gave it.
  uint32_t failMember(uint32_t container, uint32_t slice) {
    const std::vector<SimPartition>& table = spec().containers.table;
    for (size_t i = 1; i < table.size(); ++i) {
      if (table[i].ownerId() != 0 && table[i].primaryContainer() == container && table[i].slice() == slice) {
        return send(kSetDead, container, recordU16(table[i].bytes.data(), kDeadKeyAt));
      }
    }
    ADD_FAILURE() << "no member of container " << container << " on slice " << slice;
    return 0;
  }
  // The slices holding the container's members.
  std::vector<uint32_t> membersOf(uint32_t container) {
    std::vector<uint32_t> slices;
    for (const SimPartition& p : spec().containers.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == container && p.quad(264) != 0) slices.push_back(p.slice());
    }
    return slices;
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
  bool hasFailoverEntries(uint32_t slice) {
    for (SimDrive& d : spec().drives) {
      if (d.slice != slice) continue;
      for (uint8_t b : d.metadata.blocks[2]) {
        if (b != 0) return true;
      }
    }
    return false;
  }
  uint32_t takeDown(uint32_t drive) {
    unsigned char payload[8] = {};
    setRecordU32(payload, 0, kTakeDown);
    return SCSI_sendfib(&ctx_, sim_.controller(0).handleOf(spec().drives.at(drive)), kTargetControl, payload,
                        sizeof payload, 0);
  }
  // A migration of the container adding the slices to its members.
  std::vector<uint8_t> morphAdding(uint32_t container, uint32_t type, const std::vector<uint8_t>& slices) {
    std::vector<uint8_t> p(156, 0);
    setRecordU32(p.data(), 0, container);
    setRecordU32(p.data(), 4, type);
    setRecordU32(p.data(), 8, static_cast<uint32_t>(slices.size()));
    setRecordU32(p.data(), 24, kMorphAddMembers);
    for (size_t i = 0; i < slices.size(); ++i) p[28 + i] = slices[i];
    return p;
  }
  // A new stripe over drive 0 and the drive.
  std::vector<uint8_t> stripeWith(uint32_t drive) {
    Creation c;
    c.number = 4;
    c.targets = {0, (L::busOf(drive) << 24) | L::targetOf(drive)};
    return c.payload();
  }
};

// The spare serves the RAID 5 and the mirror. The mirror's rebuild takes it:
// it leaves both sets, and the RAID 5's next rebuild does not land on it.
TEST_F(SimSpareRolesTest, ARebuildTakesTheSpareOutOfEverySet) {
  ASSERT_EQ(dedicate(L::kRaid1, kSpare), kSpareDone);
  ASSERT_EQ(rolesOf(kSpare), "dedicated 0, dedicated 1");

  ASSERT_EQ(failMember(L::kRaid1, 2), kMarkedDead);
  EXPECT_EQ(membersOf(L::kRaid1), (std::vector<uint32_t>{1, kSpare})) << "rebuilt onto the spare";
  EXPECT_EQ(rolesOf(kSpare), "none");
  EXPECT_FALSE(hasFailoverEntries(kSpare));

  ASSERT_EQ(failMember(L::kRaid5, 0), kMarkedDead);
  EXPECT_EQ(membersOf(L::kRaid5), (std::vector<uint32_t>{0, 1, 2})) << "the dead member stays where it was";
  EXPECT_EQ(membersOf(L::kRaid1), (std::vector<uint32_t>{1, kSpare}));
}

// A spare that fails or is taken down stands by for nothing: it leaves its
// sets, is refused as a spare or a member, and no rebuild lands on it.
TEST_F(SimSpareRolesTest, ASpareThatFailsOrIsTakenDownLeavesEverySet) {
  struct Row {
    const char* what;
    std::function<void()> lose;
  };
  const Row rows[] = {
      {"failed", [&] { sim_.failDrive(0, kSpare); }},
      {"taken down", [&] { ASSERT_EQ(REZ_STS_SUCCESS, takeDown(kSpare)); }},
  };
  const SimControllerSpec original = spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    spec() = original;
    ASSERT_EQ(dedicate(L::kRaid1, kSpare), kSpareDone);
    row.lose();
    EXPECT_EQ(rolesOf(kSpare), "none");
    EXPECT_FALSE(hasFailoverEntries(kSpare));
    EXPECT_EQ(makeGlobal(kSpare), kSpareRefused);
    EXPECT_EQ(dedicate(L::kRaid5, kSpare), kSpareRefused);
    EXPECT_EQ(rolesOf(kSpare), "none");
    EXPECT_EQ(send(kCreate, 0, 0, 0, stripeWith(kSpare)), kCreationRefused);
    EXPECT_EQ(sim_.controller(0).refusals().back(), "new container: slice 5 has no drive that answers");

    ASSERT_EQ(failMember(L::kRaid1, 2), kMarkedDead);
    EXPECT_EQ(membersOf(L::kRaid1), (std::vector<uint32_t>{1, 2}));
  }
}

// A member that dies after the container lost the copy it would be rebuilt
// from (the mirror's other member, a second RAID 5 member) leaves nothing
// to rebuild: the spare stands by and the container keeps its members.
TEST_F(SimSpareRolesTest, NoRebuildOnceTheDataIsLost) {
  struct Row {
    const char* what;
    uint32_t container, first, second;
  };
  const Row rows[] = {
      {"mirror", L::kRaid1, 1, 2},
      {"RAID 5", L::kRaid5, 0, 1},
  };
  const SimControllerSpec original = spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    spec() = original;
    spec().failover.dedicated.clear();
    const std::vector<uint32_t> members = membersOf(row.container);
    ASSERT_EQ(failMember(row.container, row.first), kMarkedDead);
    ASSERT_EQ(dedicate(row.container, kSpare), kSpareDone);
    const std::string roles = rolesOf(kSpare);

    ASSERT_EQ(failMember(row.container, row.second), kMarkedDead);
    EXPECT_EQ(membersOf(row.container), members);
    EXPECT_EQ(rolesOf(kSpare), roles);
    EXPECT_TRUE(hasFailoverEntries(kSpare));
  }
}

// A drive a running migration lays a member on is in use: no spare, no
// member of a new container. The added drive taken down meanwhile, or a
// member of the container gone dead (marked so, or its drive taken down),
// the migration ends with errors and the container keeps its shape (the dead
// member still dead); undisturbed, it ends done.
TEST_F(SimSpareRolesTest, ADriveARunningMigrationTakesIsInUse) {
  constexpr uint32_t kDone = 1, kDoneWithErrors = 2;
  spec().failover.dedicated.clear();
  const SimControllerSpec original = spec();
  enum Meanwhile { kTakenDown, kMemberDead, kMemberTakenDown, kUndisturbed };
  for (const Meanwhile meanwhile : {kTakenDown, kMemberDead, kMemberTakenDown, kUndisturbed}) {
    SCOPED_TRACE(meanwhile == kTakenDown         ? "the added drive taken down while the migration runs"
                 : meanwhile == kMemberDead       ? "a member marked dead while the migration runs"
                 : meanwhile == kMemberTakenDown ? "a member's drive taken down while the migration runs"
                                                  : "undisturbed");
    spec() = original;
    sim_.controller(0).jobs().setHeld(true);
    ASSERT_EQ(send(kMorph, 0, 0, 0, morphAdding(L::kRaid1, kFirmwareRaid5, {kSpare})), kMorphStarted);
    EXPECT_EQ(makeGlobal(kSpare), kSpareRefused);
    EXPECT_EQ(dedicate(L::kRaid5, kSpare), kSpareRefused);
    EXPECT_EQ(send(kCreate, 0, 0, 0, stripeWith(kSpare)), kCreationRefused);
    EXPECT_EQ(sim_.controller(0).refusals().back(), "new container: slice 5 is taken by a running migration");
    EXPECT_EQ(rolesOf(kSpare), "none");
    if (meanwhile == kTakenDown) {
      ASSERT_EQ(REZ_STS_SUCCESS, takeDown(kSpare));
    }
    if (meanwhile == kMemberDead) {
      ASSERT_EQ(failMember(L::kRaid1, 1), kMarkedDead);
    }
    if (meanwhile == kMemberTakenDown) {
      ASSERT_EQ(REZ_STS_SUCCESS, takeDown(1));
    }

    sim_.locked([&] {
      SimController& c = sim_.controller(0);
      c.jobs().setHeld(false);
      c.jobs().advance(0, c.aif());
      c.jobs().advance(uint64_t{1} << 50, c.aif());
    });
    const SimJob& morph = sim_.controller(0).jobs().all().back();
    EXPECT_EQ(morph.status, meanwhile == kUndisturbed ? kDone : kDoneWithErrors);
    const std::vector<uint32_t> members =
        meanwhile == kUndisturbed ? std::vector<uint32_t>{1, 2, kSpare} : std::vector<uint32_t>{1, 2};
    EXPECT_EQ(membersOf(L::kRaid1), members);
    size_t live = 0;
    for (const SimPartition& p : spec().containers.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == L::kRaid1 && p.quad(264) != 0) live += p.word(112) & 1u;
    }
    EXPECT_EQ(live, meanwhile == kMemberDead || meanwhile == kMemberTakenDown ? 1u : members.size());
  }
}

// A migration that would put a member on a spare, or on a drive that is
// down, is refused and logged; the container and the spare sets stay.
TEST_F(SimSpareRolesTest, AMigrationNamingASpareOrADownDriveIsRefused) {
  struct Row {
    const char* what;
    std::function<void()> prepare;
    const char* refusal;
  };
  const Row rows[] = {
      {"the RAID 5's spare", [] {}, "morph of container 1: slice 5 is a hot spare"},
      {"a spare of the mirror itself", [&] { ASSERT_EQ(dedicate(L::kRaid1, kSpare), kSpareDone); },
       "morph of container 1: slice 5 is a hot spare"},
      {"a drive taken down",
       [&] {
         spec().failover.dedicated.clear();
         ASSERT_EQ(REZ_STS_SUCCESS, takeDown(kSpare));
       },
       "morph of container 1: slice 5 has no drive that answers"},
  };
  const SimControllerSpec original = spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    spec() = original;
    row.prepare();
    const std::string roles = rolesOf(kSpare);
    EXPECT_EQ(send(kMorph, 0, 0, 0, morphAdding(L::kRaid1, kFirmwareRaid5, {kSpare})), kMorphRefused);
    EXPECT_EQ(sim_.controller(0).refusals().back(), row.refusal);
    EXPECT_EQ(membersOf(L::kRaid1), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(rolesOf(kSpare), roles);
  }
  spec() = original;
  spec().failover.dedicated.clear();
  EXPECT_EQ(send(kMorph, 0, 0, 0, morphAdding(L::kRaid1, kFirmwareRaid5, {kSpare})), kMorphStarted)
      << "the same drive, free, is taken";
}

}  // namespace spareroles
}  // namespace transporttest
