#pragma once
// The provider's own plug-ins behind the framework facade, over the extent
// doubles: a fixture base for the tests that reach classes through the
// facade, as the associations enumerate their ends.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/Subscription.h"
#include "CIM_Providers/hhr/HhrRegistration.h"
#include "tests/CIM_Providers/hhr/extents/ExtentDoubles.h"

namespace hhrtest {

class FacadeWithHhrPlugins : public ::testing::Test {
 protected:
  // Fill the doubles first, then call this.
  void startFacade() {
    registerHhrPlugins();
    ASSERT_TRUE(FrameworkFacade::getInstance()->initialize());
  }
  void TearDown() override {
    FrameworkFacade::deRegisterForEvent();
    m_subscription = false;
    delete FrameworkFacade::getInstance();
    PluginRegistrationTable::clearFactories();
    fwtest::Journal::get().clear();
  }

  static AbstractProviderPlugin& plugin(const std::string& className) {
    AbstractProviderPlugin* found = PluginsManager::getInstance()->getPlugin(className);
    if (found == nullptr) throw std::runtime_error("no plug-in for " + className);
    return *found;
  }
  static CIMObjectPath requestPath(const std::string& className, std::vector<CIMProperty> keys = {}) {
    return CIMObjectPath("hostA", "root/kyv/qel/smi_15", className, std::move(keys));
  }

  ExtentDoubles doubles;
};

}  // namespace hhrtest
