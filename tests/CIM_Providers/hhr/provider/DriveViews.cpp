/*
 * Builds the drive views from a small fixed table and returns them by value, so a caller may
 * extend its own copy before seeding the cache. Each row passes through one builder that derives
 * the ids of the extent, the package, the drive and its PHYs from the same three numbers, which
 * keeps those parts joinable. The software group works differently: it is appended in place to a
 * controller view the caller already holds.
 */
#include "tests/CIM_Providers/hhr/provider/DriveViews.h"

#include <string>

#include "tests/CIM_Providers/hhr/provider/ViewProperties.h"

namespace hhrviews {

using namespace CIM_NS::fwf;

namespace {

// The rows in driveViews fill these fields by position, so reordering them changes what the table
// means: {0, 1, 2, 1, 4, 1, ...} is device 2 on channel 1 of controller 0, a SAS tape drive with
// one PHY.
struct Drive {
  unsigned controller, channel, device;
  unsigned short deviceType;     // 0 hard drive, 1 tape
  unsigned short interfaceType;  // 1 SATA, 4 SAS
  unsigned phys;                 // SAS PHYs in the port list
  const char* vendor;
  const char* model;
  const char* serial;
  const char* firmware;
};

// Without `withSystemName` only DDSystemName is left out; SESystemName still names the controller.
CIMInstance viewOf(const Drive& d, bool withSystemName) {
  const std::string id =
      std::to_string(d.controller) + "_" + std::to_string(d.channel) + "_" + std::to_string(d.device);
  const std::string system = "qelController_" + std::to_string(d.controller);
  CIMInstance view("QEL_DiskDriveView");
  view.addProperty(key("SESystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key("SESystemName", system));
  view.addProperty(key("SECreationClassName", "QEL_StorageExtent"));
  view.addProperty(key("SEDeviceID", id));
  view.addProperty(key("SIInstanceID", id));
  view.addProperty(key("PPInstanceID", id));
  view.addProperty(text("PPCreationClassName", "QEL_DiskDrivePhysicalPackage"));
  view.addProperty(key("PPTag", "DiskDrivePhysicalPackage_" + id));
  view.addProperty(u16("SEInterfaceType", d.interfaceType));
  view.addProperty(u16("DDDeviceType", d.deviceType));
  view.addProperty(key("DDSystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(u32("DDChannelID", d.channel));
  if (withSystemName) view.addProperty(key("DDSystemName", system));
  view.addProperty(key("DDCreationClassName", "QEL_DiskDrive"));
  view.addProperty(key("DDDeviceID", id));
  view.addProperty(text("DDName", id));
  // Only hard drives of controller 0 get this tag, with 2 in the upper 32 bits and 5 in the lower.
  // The ull suffix is needed, since shifting a 32-bit int by 32 is undefined.
  if (d.deviceType == 0 && d.controller == 0) view.addProperty(u64("DDEnclosureTagID", (2ull << 32) | 5));
  view.addProperty(u32("DDSlotNo", d.device));
  view.addProperty(u16("DDNegotiatedTransferSpeed", 3));
  std::vector<std::string> phyIds, addresses;
  // Both lists grow in step, so entry i of each belongs to PHY i: drive 0_0_1 gives 0_0_1_0 with
  // 500000010 and 0_0_1_1 with 500000011. A drive without PHYs still gets both properties, holding
  // empty arrays.
  for (unsigned phy = 0; phy < d.phys; ++phy) {
    phyIds.push_back(id + "_" + std::to_string(phy));
    addresses.push_back("50000" + std::to_string(d.controller) + std::to_string(d.channel) +
                        std::to_string(d.device) + std::to_string(phy));
  }
  view.addProperty(texts("LPPermanentAddress", addresses));
  view.addProperty(CIMProperty("LPDeviceID", CIMValue<std::string>(phyIds, true, false), true, PDT_STRING_ARRAY,
                               false));
  view.addProperty(text("PPModel", d.model));
  view.addProperty(text("PPManufacturer", d.vendor));
  view.addProperty(text("SIManufacturer", d.vendor));
  view.addProperty(text("PPSerialNumber", d.serial));
  view.addProperty(text("SIVersionString", d.firmware));
  return view;
}

}  // namespace

std::vector<CIMInstance> driveViews(bool withoutSystemName) {
  const Drive drives[] = {
      {0, 0, 1, 0, 4, 2, "SEAGATE", "ST600MM0006", "S0V1", "B001"},
      {0, 0, 2, 0, 1, 0, "WDC", "WD5003ABYX", "W0V2", "01.01S02"},
      {0, 1, 2, 1, 4, 1, "HP", "Ultrium 5", "T0V3", "Z39W"},
      {1, 0, 1, 0, 1, 0, "WDC", "WD2000", "W1V1", "02.01"},
      {1, 0, 2, 0, 4, 0, "HGST", "HUC101860", "H1V2", "A440"},
      {1, 0, 20, 0, 2, 0, "OLD", "PATA", "P1V3", "1"},
  };
  std::vector<CIMInstance> views;
  for (const Drive& d : drives) {
    // The channel test is needed because the tape drive 0_1_2 is also device 2 of controller 0 and
    // must keep its name.
    const bool lacksName = withoutSystemName && d.controller == 0 && d.device == 2 && d.channel == 0;
    views.push_back(viewOf(d, !lacksName));
  }
  return views;
}

// The arrays are parallel: index 0 is the driver, 1 the firmware, 2 the BIOS, so a new entry has
// to go into all of them at the same place. The names and the WWN are single strings instead.
void addSoftwareGroup(CIMInstance& controllerView, unsigned n) {
  const std::string number = std::to_string(n);
  const std::string wwn = "50000d1" + number + "00a0b0c0";
  const std::string names = "Quintar RAID Controller " + wwn + " ";
  controllerView.addProperty(
      CIMProperty("SIInstanceID",
                  CIMValue<std::string>(std::vector<std::string>{number + "_Driver", number + "_Firmware",
                                                                 number + "_BIOS"},
                                        true, false),
                  true, PDT_STRING_ARRAY, true));
  controllerView.addProperty(u16s("SIClassifications", {2, 10, 11}));
  controllerView.addProperty(texts("SIManufacturer", {"Quintar", "Quintar", "Quintar"}));
  controllerView.addProperty(texts("SIVersionString", {"1.2-0 (3" + number + ")", "7.5-0", "7.5-1"}));
  // For a one-digit n the driver's build number equals the number in brackets in its version: n =
  // 1 gives 31 and "1.2-0 (31)".
  controllerView.addProperty(u16s("SIBuildNumber", {static_cast<unsigned short>(30 + n), 32033, 32034}));
  controllerView.addProperty(text("SIDriverName", names + "Driver"));
  controllerView.addProperty(text("SIBIOSName", names + "BIOS"));
  controllerView.addProperty(text("SIFirmwareName", names + "Firmware"));
  controllerView.addProperty(text("SIControllerWWN", wwn));
}

}  // namespace hhrviews
