// How the drive and pool views turn the keys of a cache change event into
// the keys of the instance their indication names.
#include <gtest/gtest.h>

#include "tests/CIM_Providers/hhr/views/KeyListText.h"

#include "CIM_Providers/hhr/views/QELConcreteStoragePoolView.h"
#include "CIM_Providers/hhr/views/QELDiskDriveView.h"
#include "CIM_Providers/hhr/views/QELStorageVolumeView.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

struct Case {
  std::vector<CIMProperty> eventKeys;
  bool found;
  std::string keys;
};

template <typename View, size_t N>
void expectEventKeys(View& view, const Case (&cases)[N]) {
  for (const Case& c : cases) {
    std::vector<CIMProperty> eventKeys = c.eventKeys;
    std::vector<CIMProperty> keys;
    EXPECT_EQ(view.getKeysFromEventKeys(eventKeys, keys), c.found) << c.keys;
    EXPECT_EQ(describeKeys(keys), c.keys);
  }
}

TEST(DriveAndPoolKeys, EventKeysOfTheDriveView) {
  const std::string classes = "DDSystemCreationClassName=QEL_ControllerComputerSystem;DDCreationClassName=QEL_DiskDrive;";
  CIMProperty noValue("DDDeviceID", CIMValue<std::string>(std::vector<std::string>{}, true, false), true,
                      PDT_STRING, false);
  const Case cases[] = {
      {{keyText("DDDeviceID", "0_1_2")}, true, classes + "DDDeviceID=0_1_2;DDSystemName=qelController_0;"},
      {{keyText("Other", "x"), keyText("DDDeviceID", "12_0_3"), keyText("DDDeviceID", "1_0_0")}, true,
       classes + "DDDeviceID=12_0_3;DDSystemName=qelController_12;"},
      {{keyText("DDDeviceID", "")}, false, classes + "DDDeviceID=;"},
      {{noValue}, false, classes + "DDDeviceID=;"},
      // A controller part that is no whole number names no controller.
      {{keyText("DDDeviceID", "x_1_2")}, false, classes + "DDDeviceID=x_1_2;"},
      {{keyText("deviceid", "0_1_2")}, false, classes},
      {{}, false, classes},
  };
  QELDiskDriveView view;
  expectEventKeys(view, cases);
  EXPECT_EQ(view.getConcreteClassName(), "QEL_DiskDriveView");
}

TEST(DriveAndPoolKeys, EventKeysOfThePoolView) {
  const Case cases[] = {
      {{keyText("SPInstanceID", "0_1")}, true, "SPInstanceID=0_1;"},
      {{keyText("SCInstanceID", "0_9"), keyText("SPInstanceID", "1_3"), keyText("SPInstanceID", "1_4")}, true,
       "SPInstanceID=1_3;"},
      {{keyText("spinstanceid", "0_1")}, true, "spinstanceid=0_1;"},
      {{}, false, ""},
  };
  QELConcreteStoragePoolView view;
  expectEventKeys(view, cases);
  // The volume view names no class, so it raises no indication.
  EXPECT_EQ(QELStorageVolumeView().getConcreteClassName(), "");
}

}  // namespace
}  // namespace hhrtest
