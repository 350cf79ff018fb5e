// The tiering provider's registry: its start fills it from its ten rows and
// does nothing else; the name filter admits the same ten keys in every
// namespace.
#include <gtest/gtest.h>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace CIM_NS::fwf;

namespace {

// Checks the provider's registration table and the registry that the facade builds from it. The
// first test reads the table alone. The second sets a factory for every row, initializes the
// facade and compares the names it lists, and the third initializes with no factories at all.
// Factories have to be set before initialize, because a row without one is not registered. The
// fixture removes the facade and the factories after each test and captures the log the tests
// search.
class TieringRegistry : public ::testing::Test {
 protected:
  // Factories left over from one test would register plugins in the next, and the test without
  // factories expects an empty registry.
  void TearDown() override {
    delete FrameworkFacade::getInstance();
    PluginRegistrationTable::clearFactories();
  }
  fwtest::LogCapture log;
};

// The comparison is element by element, so this order matters: the names come back sorted, not in
// table order, where tvx_vandrellproidentity is first and tvx_tierservice last.
const std::vector<std::string> kTenKeysAscending = {
    "tvx_logicaldevice", "tvx_logicaldevices", "tvx_tierservice",    "tvx_vandrellproidentity",
    "tvx_virtualpool",   "tvx_virtualpoolmember", "tvx_virtualpools", "tvx_virtualvolume",
    "tvx_virtualvolumes", "tvx_virtualvolumesource"};

TEST_F(TieringRegistry, TenRowsInRegistrationOrder) {
  // An assertion that stops the test, since row 9 is read right below.
  ASSERT_EQ(PluginRegistrationTable::kRowCount, 10u);
  EXPECT_STREQ(PluginRegistrationTable::row(0).key, "tvx_vandrellproidentity");
  EXPECT_STREQ(PluginRegistrationTable::row(9).key, "tvx_tierservice");
  EXPECT_STREQ(PluginRegistrationTable::row(4).className, "TVX_VirtualPool");
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    EXPECT_EQ(PluginRegistrationTable::row(i).kind, PluginKind::Instance) << i;
  }
}

TEST_F(TieringRegistry, StartFillsOnlyTheRegistryAndNamesAreTheSameInEveryNamespace) {
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    PluginRegistrationTable::setFactory(PluginRegistrationTable::row(i).key,
                                        createPlugin<fwtest::TestInstancePlugin>);
  }
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  ASSERT_NE(facade, nullptr);
  EXPECT_TRUE(facade->initialize());
  // No storage side is started: the journal of the storage doubles stays empty.
  EXPECT_TRUE(fwtest::Journal::get().entries().empty());
  EXPECT_TRUE(log.has(fwtest::LogCapture::info("SELECTIVE INITIALIZATION ? 0.")));
  EXPECT_TRUE(log.has(fwtest::LogCapture::info("FrameworkFacade : Provider Initialized successfully")));
  for (const char* nameSpace : {"root/kyv/tvx/smi_15", "root/PG_InterOp", ""}) {
    std::vector<std::string> names;
    facade->getAllPluginNames(names, nameSpace);
    EXPECT_EQ(names, kTenKeysAscending) << nameSpace;
  }
  // Every row is of the Instance kind, so nothing may land among the association plugins.
  EXPECT_TRUE(PluginsManager::getInstance()->m_associationPlugins.empty());
}

// With no factory set, initialize still succeeds; the skipped rows show up only as error lines and
// as an empty name list.
TEST_F(TieringRegistry, RowsWithoutTheirClassStayUnregistered) {
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  ASSERT_NE(facade, nullptr);
  EXPECT_TRUE(facade->initialize());
  std::vector<std::string> names;
  facade->getAllPluginNames(names, "root/kyv/tvx/smi_15");
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(log.has(fwtest::LogCapture::error(
      "PluginsManager :: No provider class TVX_TierService for tvx_tierservice, not registered.")));
}

}  // namespace
