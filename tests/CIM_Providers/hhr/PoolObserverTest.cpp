// Of the pool, volume and setting classes only the concrete pool observes
// cache changes: it registers for logical-drive changes at the start, once,
// beside the flattened pool view.
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {
namespace {

using PoolObservers = HhrTest;

TEST_F(PoolObservers, OnlyTheConcretePoolObservesLogicalDrives) {
  EXPECT_EQ(p->observers(4), 2);
  for (uint32_t type : {2u, 15u, 16u, 17u}) EXPECT_EQ(p->observers(type), 0) << type;
}

}  // namespace
}  // namespace hhrtest
