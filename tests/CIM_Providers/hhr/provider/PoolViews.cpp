/*
 * Builds pool, source pool and volume views from literals, so that tests get known IDs and values.
 * Three local builders turn an ID and the few values that vary into one view, and the public
 * functions choose the rows. Wide rows are appended last, so the narrow list is a prefix of the
 * wide one. The remaining functions build a single drive view or add properties to views the
 * caller owns. No state is kept between calls.
 */
#include "tests/CIM_Providers/hhr/provider/PoolViews.h"

#include <string>

#include "tests/CIM_Providers/hhr/provider/ViewProperties.h"

namespace hhrviews {

using namespace CIM_NS::fwf;

namespace {

struct Pool {
  const char* id;
  bool ssdCache;
  unsigned short readSetting;
  unsigned short writeSetting;
};

CIMInstance poolView(const Pool& pool) {
  // Held as std::string because "LogicalDrive_" + id needs one std::string operand; two char
  // pointers cannot be added.
  const std::string id = pool.id;
  CIMInstance view("QEL_ConcreteStoragePoolView");
  view.addProperty(key("SPInstanceID", id));
  view.addProperty(text("SPElementName", "LogicalDrive_" + id));
  view.addProperty(text("SPPoolID", id));
  view.addProperty(u64("SPTotalManagedSpace", 1073741824ull));
  view.addProperty(flag("SPIsAVandrell3", pool.ssdCache));
  view.addProperty(u16("SPVandrellSetting", pool.readSetting));
  view.addProperty(u16("SPVandrellWriteCacheSetting", pool.writeSetting));
  view.addProperty(text("SCInstanceID", id));
  view.addProperty(u16("SCRaidLevel", 5));
  return view;
}

CIMInstance volumeView(const std::string& id, unsigned long long blocks, bool withBlockSize) {
  // The controller number is the text before the first underscore: 12_0 gives qelController_12. An
  // ID without an underscore would be used whole.
  const std::string system = "qelController_" + id.substr(0, id.find('_'));
  CIMInstance view("QEL_StorageVolumeView");
  view.addProperty(key("SVSystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key("SVSystemName", system));
  view.addProperty(key("SVCreationClassName", "QEL_StorageVolume"));
  view.addProperty(key("SVDeviceID", id));
  view.addProperty(u64("SVNumberOfBlocks", blocks));
  // Without a block size the property is absent, not 0, so readers meet a missing property.
  if (withBlockSize) view.addProperty(u64("SVBlockSize", 512));
  view.addProperty(key("SSInstanceID", id));
  return view;
}

CIMInstance sourcePoolView(const std::string& id, unsigned partner) {
  CIMInstance view("QEL_SourceStoragePoolView");
  view.addProperty(key("SPInstanceID", id));
  view.addProperty(text("SPElementName", "SourcePool_" + id));
  view.addProperty(u32("SPREZVolMorphPartner", partner));
  return view;
}

}  // namespace

std::vector<CIMInstance> concretePoolViews(bool wide) {
  std::vector<CIMInstance> views;
  for (const Pool& pool : {Pool{"0_0", false, 2, 0}, Pool{"0_1", false, 0, 2}, Pool{"0_2", true, 2, 2},
                           Pool{"0_3", false, 1, 1}, Pool{"1_0", false, 2, 0}}) {
    views.push_back(poolView(pool));
  }
  if (wide) {
    views.push_back(poolView({"10_0", false, 2, 0}));
    // Flagged as SSD cache with both settings 0, while 0_2 has the flag with 2 and 2: the flag
    // marks a cache pool, the settings do not.
    views.push_back(poolView({"10_1", true, 0, 0}));
  }
  return views;
}

std::vector<CIMInstance> sourcePoolViews(bool wide) {
  std::vector<CIMInstance> views{sourcePoolView("0_64", 1)};
  if (wide) views.push_back(sourcePoolView("10_64", 0));
  return views;
}

std::vector<CIMInstance> volumeViews(bool wide) {
  std::vector<CIMInstance> views{volumeView("0_0", 2097152, true), volumeView("0_1", 4096, false),
                                 volumeView("1_0", 8192, true)};
  if (wide) {
    views.push_back(volumeView("12_0", 1024, true));
    // As text, 10_01 differs from the pool ID 10_1, though both end in the number 1.
    views.push_back(volumeView("10_01", 4, true));
  }
  return views;
}

void addBlockCounts(std::vector<CIMInstance>& driveViews) {
  struct Counts {
    const char* id;
    unsigned long long blocks, consumable;
    bool withBlockSize;
  };
  const Counts counts[] = {{"1_0_1", 1000, 600, true}, {"1_0_2", 2000, 0, true}, {"1_0_20", 5000, 5000, false},
                           {"0_0_1", 100, 100, true},  {"0_0_2", 100, 0, true},  {"0_1_2", 100, 0, true}};
  for (CIMInstance& view : driveViews) {
    CIMProperty* id = view.getPropertyByName("DDDeviceID");
    if (id == nullptr) continue;
    // Copied out before the view gets more properties, so the comparisons below do not depend on
    // the pointer. front() needs the ID property to hold a value.
    const std::string device = id->getStringValue().m_data.front();
    for (const Counts& c : counts) {
      // Whole IDs are compared, so 1_0_2 does not pick up the row of 1_0_20. The table's IDs are
      // distinct, so a drive matches one row at most; a drive without a row stays unchanged.
      if (device != c.id) continue;
      if (c.withBlockSize) view.addProperty(u64("SEBlockSize", 512));
      view.addProperty(u64("SENumberOfBlocks", c.blocks));
      view.addProperty(u64("SEConsumableBlocks", c.consumable));
    }
  }
}

CIMInstance wideDriveView() {
  CIMInstance view("QEL_DiskDriveView");
  view.addProperty(key("DDSystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key("DDSystemName", "qelController_10"));
  view.addProperty(key("DDCreationClassName", "QEL_DiskDrive"));
  view.addProperty(key("DDDeviceID", "10_0_3"));
  // Blocks of 4096 bytes, unlike the 512 used in addBlockCounts: 10 blocks make 40,960 bytes. That
  // table has no row for 10_0_3, so the counts are set here.
  view.addProperty(u64("SEBlockSize", 4096));
  view.addProperty(u64("SENumberOfBlocks", 10));
  view.addProperty(u64("SEConsumableBlocks", 10));
  return view;
}

void addCardGroup(CIMInstance& controllerView, unsigned n) {
  controllerView.addProperty(key("CDCreationClassName", "QEL_Card"));
  controllerView.addProperty(key("CDTag", "qel_" + std::to_string(n)));
}

}  // namespace hhrviews
