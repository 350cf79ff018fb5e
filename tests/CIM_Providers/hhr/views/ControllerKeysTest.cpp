// How the controller classes turn keys they are handed into the cache's key
// names: the keys of a controller change event for the view's indication,
// and the keys of a modification of the computer system.
#include <gtest/gtest.h>

#include "tests/CIM_Providers/hhr/views/KeyListText.h"

#include "CIM_Providers/hhr/views/QELControllerComputerSystem.h"
#include "CIM_Providers/hhr/views/QELControllerComputerSystemView.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

// A found CSName is copied behind a fixed CSCreationClassName key. That class key is in the list
// even when the call returns false, so a caller must check the result before using the keys as a
// complete name.
TEST(ControllerKeys, EventKeysOfTheView) {
  struct Case {
    std::vector<CIMProperty> eventKeys;
    bool found;
    std::string keys;
  };
  // The first CSName wins and other keys are skipped: Other=x, then qelController_2, then
  // qelController_3 gives qelController_2. A key called Name does not count as CSName here.
  const Case cases[] = {
      {{keyText("CSName", "qelController_1")}, true,
       "CSCreationClassName=QEL_ControllerComputerSystem;CSName=qelController_1;"},
      {{keyText("Other", "x"), keyText("CSName", "qelController_2"), keyText("CSName", "qelController_3")}, true,
       "CSCreationClassName=QEL_ControllerComputerSystem;CSName=qelController_2;"},
      {{keyText("Name", "qelController_1")}, false, "CSCreationClassName=QEL_ControllerComputerSystem;"},
      {{}, false, "CSCreationClassName=QEL_ControllerComputerSystem;"},
  };
  QELControllerComputerSystemView view;
  for (const Case& c : cases) {
    std::vector<CIMProperty> eventKeys = c.eventKeys;
    // Starts empty for each row, so the text compared below holds only what this one call added.
    std::vector<CIMProperty> keys;
    EXPECT_EQ(view.getKeysFromEventKeys(eventKeys, keys), c.found) << c.keys;
    EXPECT_EQ(describeKeys(keys), c.keys);
  }
  // The computer system raises no indications of its own.
  QELControllerComputerSystem system;
  std::vector<CIMProperty> eventKeys{keyText("CSName", "qelController_1")};
  std::vector<CIMProperty> keys;
  // The qualified name calls the base class's version directly, bypassing virtual dispatch.
  EXPECT_FALSE(system.AbstractCachedInstanceProviderPlugin::getKeysFromEventKeys(eventKeys, keys));
}

// Here the path's Name value comes back under the key CSName, without a class key. On failure the
// list stays empty, unlike the view's event keys.
TEST(ControllerKeys, AModificationNamesTheControllerByName) {
  struct Case {
    std::vector<CIMProperty> pathKeys;
    bool found;
    std::string keys;
  };
  // With two Name keys the first is taken, giving qelController_0. The match is case-sensitive, so
  // a lower-case name finds nothing.
  const Case cases[] = {
      {{keyText("CreationClassName", "QEL_ControllerComputerSystem"), keyText("Name", "qelController_1")}, true,
       "CSName=qelController_1;"},
      {{keyText("Name", "qelController_0"), keyText("Name", "qelController_1")}, true, "CSName=qelController_0;"},
      {{keyText("CreationClassName", "QEL_ControllerComputerSystem")}, false, ""},
      {{keyText("name", "qelController_1")}, false, ""},
  };
  QELControllerComputerSystem system;
  for (const Case& c : cases) {
    CIMObjectPath path("h", "root/kyv/qel/smi_15", "QEL_ControllerComputerSystem", c.pathKeys);
    std::vector<CIMProperty> keys;
    EXPECT_EQ(system.getViewClassKeys(path, keys), c.found) << c.keys;
    EXPECT_EQ(describeKeys(keys), c.keys);
  }
}

}  // namespace
}  // namespace hhrtest
