// A RAID volume over logical drives made on simulated drives: the request
// names its members by logical-drive number, and members that cannot take
// part (another level, mounted, fewer than two) are refused before the
// library is asked.
#include <cstdio>

#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// Each test starts with four logical drives already made on separate drive pairs, two mirrors and
// two stripes, so it only has to name them by number. gtest builds a new fixture for each test, so
// a change made to the adapter or to a drive does not reach the next test.
class RaidVolume : public EngineTest {
 protected:
  RaidVolume() : EngineTest({4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 0xC0000000, 0xC0000000}) {
    profile();
    first_ = createForReal("RAID 1", {0, 1}, 256 * kMiB, "first");
    profile();
    second_ = createForReal("RAID 1", {2, 3}, 256 * kMiB, "second");
    profile();
    stripe_ = createForReal("RAID 0", {4, 5}, 256 * kMiB, "stripe");
    profile();
    // Size 0, where the others ask for 256 MiB, lets the stripe fill both large drives. At 512
    // bytes a block, 2 x 0xC0000000 blocks come to 3 TiB, which puts any volume with this member
    // over 2 TiB.
    wide_ = createForReal("RAID 0", {6, 7}, 0, "wide");  // 3 TiB
    profile();
  }
  void profile() {
    // The adapter is looked up on every call and not kept. The constructor calls this again after
    // each creation, so the next step finds the features and limits on the adapter that is then in
    // the tree.
    QelAdapter* a = adapter();
    for (FeatureEnum f : {featRaid0, featRaid1, featRaidVolume, featCacheSupport, feat64BitLBA, featMixedArrays})
      a->setFeature(f, 1);
    a->maxTopLevelLogicalDrives = 16;
    a->maxRaidVolumeMembers = a->maxRaid0Members = 16;
  }
  LogicalDrive* logical(unsigned long id) {
    return dynamic_cast<LogicalDrive*>(library_.getSystem()->getObject(
        Addr(0, 0x7fffffff, id, 0x7fffffff, 0x7fffffff, 0x7fffffffffffffffULL, 0x7fffffff, 0x7fffffff)));
  }
  unsigned long first_ = 0, second_ = 0, stripe_ = 0, wide_ = 0;
};

TEST_F(RaidVolume, MembersAreNamedByNumberAndCheckedFirst) {
  const std::vector<uint32_t> mirrors = {static_cast<uint32_t>(first_), static_cast<uint32_t>(second_)};
  ASSERT_EQ(create("RAID VOLUME", {}, 0, "", mirrors), 0);
  const LogicalDriveSpec& spec = library_.requests.at(0);
  EXPECT_EQ(spec.raidLevel, RAID_VOLUME);
  ASSERT_EQ(spec.chunks.size(), 2u);
  EXPECT_EQ(spec.chunks[0].logicalID, first_);
  EXPECT_EQ(spec.chunks[1].logicalID, second_);
  EXPECT_EQ(spec.chunks[0].deviceID, 0x7fffffffu);
  // The request gave an empty name, so a default one is filled in. rfind from position 0 is a
  // starts-with check and leaves the rest of the name open.
  EXPECT_EQ(std::string(spec.name).rfind("Logical Device ", 0), 0u);

  struct Case {
    const char* what;
    std::vector<uint32_t> members;
    std::function<void(RaidVolume&)> setUp;
    std::string logged;
  };
  // The cases share one fixture and the loop undoes nothing between them, so their order counts:
  // the one that switches featRaidVolume off stands last because the others need it on.
  const Case cases[] = {
      {"levels differ", {static_cast<uint32_t>(first_), static_cast<uint32_t>(stripe_)}, [](RaidVolume&) {},
       "The LOGICAL_DRIVES specified have different raid levels"},
      {"one member", {static_cast<uint32_t>(first_)}, [](RaidVolume&) {}, "buildRaidVolumeSpec() failed !!"},
      {"no such member", {static_cast<uint32_t>(first_), 40}, [](RaidVolume&) {}, "Unable to get LogicalDrive"},
      {"2 TiB or more without 64-bit addressing", {static_cast<uint32_t>(stripe_), static_cast<uint32_t>(wide_)},
       [](RaidVolume& t) { t.adapter()->setFeature(feat64BitLBA, 0); }, "Size too large !!"},
      {"a member with a task running", mirrors,
       [this](RaidVolume&) {
         runTaskOn(second_);
         // Sets the features again, among them feat64BitLBA, which the case before switched off.
         profile();
       },
       "Cannot create a raid volume.  LOGICAL_DRIVE_CAPS has task running"},
      {"a mounted member", mirrors,
       [this](RaidVolume&) {
         std::snprintf(logical(second_)->unixmountpoint.get(), LogicalDrive::kUnixMountPointSize, "%s", "/srv");
       },
       "LOGICAL_DRIVE_CAPS #" + std::to_string(second_) + " is mounted on /srv and cannot be altered"},
      {"not offered", mirrors, [](RaidVolume& t) { t.adapter()->setFeature(featRaidVolume, 0); },
       "HBA doesn't support RAID VOLUME creation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.reset();
    c.setUp(*this);
    // Cleared after the set-up, so that a library call made while preparing the case is not taken
    // for one made by the refused request.
    library_.calls.clear();
    EXPECT_EQ(create("RAID VOLUME", {}, 0, "", c.members), 3);
    EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
    EXPECT_TRUE(library_.calls.empty());
  }
}

}  // namespace
}  // namespace accesstest
