// A raw CT 17 on any of the three containers of a migration under way (the
// migrating container, its source or its destination) ends the migration:
// all three are destroyed, with their partitions, and the other containers
// stay. A later CT 17 on another of the three finds nothing to destroy.

#include <set>

#include "tests/sim/containers/SimRichContainerTest.h"

namespace transporttest {
namespace migrationdeletion {

using L = SimRichLayout;

constexpr uint32_t kNothingDestroyed = 0;

// The container a case deletes first, and another of the migration's three
// deleted after it.
struct MigrationDeletion {
  const char* name;
  uint32_t deleted;
  uint32_t other;
};

class SimMigrationDeletionTest : public SimRichContainerTest,
                                 public ::testing::WithParamInterface<MigrationDeletion> {
 protected:
  std::set<uint32_t> presentContainers() {
    std::set<uint32_t> numbers;
    for (const SimContainer& c : sim_.controller(0).containers().setup().containers) {
      if (c.present) numbers.insert(c.number);
    }
    return numbers;
  }
  // Partitions still owned by a container of the migration.
  size_t partitionsOfTheMigration() {
    size_t count = 0;
    for (const SimPartition& p : sim_.controller(0).containers().setup().table) {
      if (p.ownerId() == 0) continue;
      const uint32_t owner = p.primaryContainer();
      if (owner == L::kMigration || owner == L::kMigrationSource || owner == L::kMigrationDestination) ++count;
    }
    return count;
  }
};

TEST_P(SimMigrationDeletionTest, DeletingAnyContainerOfAMigrationDestroysAllThree) {
  std::set<uint32_t> others = presentContainers();
  for (uint32_t number : {L::kMigration, L::kMigrationSource, L::kMigrationDestination}) {
    ASSERT_EQ(others.erase(number), 1u) << number;
  }
  ASSERT_GT(partitionsOfTheMigration(), 0u);

  EXPECT_EQ(destroy(GetParam().deleted), kDestroyed);
  EXPECT_EQ(presentContainers(), others);
  EXPECT_EQ(partitionsOfTheMigration(), 0u);
  EXPECT_EQ(destroy(GetParam().other), kNothingDestroyed);
  EXPECT_EQ(presentContainers(), others);
}

INSTANTIATE_TEST_SUITE_P(OneOfThree, SimMigrationDeletionTest,
                         ::testing::Values(MigrationDeletion{"source", L::kMigrationSource, L::kMigrationDestination},
                                           MigrationDeletion{"destination", L::kMigrationDestination, L::kMigration},
                                           MigrationDeletion{"migrating", L::kMigration, L::kMigrationSource}),
                         [](const ::testing::TestParamInfo<MigrationDeletion>& info) { return info.param.name; });

}  // namespace migrationdeletion
}  // namespace transporttest
