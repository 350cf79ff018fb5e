// How the controller classes turn keys they are handed into the cache's key
// names: the keys of a controller change event for the view's indication,
// and the keys of a modification of the computer system.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/views/QELControllerComputerSystem.h"
#include "CIM_Providers/hhr/views/QELControllerComputerSystemView.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

CIMProperty text(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, false);
}

std::string describe(const std::vector<CIMProperty>& keys) {
  std::string out;
  for (const CIMProperty& key : keys) {
    std::vector<std::string> values;
    key.getStringValue().getStringData(values);
    out += key.getName() + "=" + (values.empty() ? "" : values.front()) + ";";
  }
  return out;
}

TEST(ControllerKeys, EventKeysOfTheView) {
  struct Case {
    std::vector<CIMProperty> eventKeys;
    bool found;
    std::string keys;
  };
  const Case cases[] = {
      {{text("CSName", "qelController_1")}, true,
       "CSCreationClassName=QEL_ControllerComputerSystem;CSName=qelController_1;"},
      {{text("Other", "x"), text("CSName", "qelController_2"), text("CSName", "qelController_3")}, true,
       "CSCreationClassName=QEL_ControllerComputerSystem;CSName=qelController_2;"},
      {{text("Name", "qelController_1")}, false, "CSCreationClassName=QEL_ControllerComputerSystem;"},
      {{}, false, "CSCreationClassName=QEL_ControllerComputerSystem;"},
  };
  QELControllerComputerSystemView view;
  for (const Case& c : cases) {
    std::vector<CIMProperty> eventKeys = c.eventKeys;
    std::vector<CIMProperty> keys;
    EXPECT_EQ(view.getKeysFromEventKeys(eventKeys, keys), c.found) << c.keys;
    EXPECT_EQ(describe(keys), c.keys);
  }
  // The computer system raises no indications of its own.
  QELControllerComputerSystem system;
  std::vector<CIMProperty> eventKeys{text("CSName", "qelController_1")};
  std::vector<CIMProperty> keys;
  EXPECT_FALSE(system.AbstractCachedInstanceProviderPlugin::getKeysFromEventKeys(eventKeys, keys));
}

TEST(ControllerKeys, AModificationNamesTheControllerByName) {
  struct Case {
    std::vector<CIMProperty> pathKeys;
    bool found;
    std::string keys;
  };
  const Case cases[] = {
      {{text("CreationClassName", "QEL_ControllerComputerSystem"), text("Name", "qelController_1")}, true,
       "CSName=qelController_1;"},
      {{text("Name", "qelController_0"), text("Name", "qelController_1")}, true, "CSName=qelController_0;"},
      {{text("CreationClassName", "QEL_ControllerComputerSystem")}, false, ""},
      {{text("name", "qelController_1")}, false, ""},
  };
  QELControllerComputerSystem system;
  for (const Case& c : cases) {
    CIMObjectPath path("h", "root/kyv/qel/smi_15", "QEL_ControllerComputerSystem", c.pathKeys);
    std::vector<CIMProperty> keys;
    EXPECT_EQ(system.getViewClassKeys(path, keys), c.found) << c.keys;
    EXPECT_EQ(describe(keys), c.keys);
  }
}

}  // namespace
}  // namespace hhrtest
