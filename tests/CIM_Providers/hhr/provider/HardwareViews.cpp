/*
 * Builds controller, volume, enclosure and SES element views, plus a raw performance-mode record,
 * with values fixed by a few arguments. Small helpers each add one group of prefixed properties,
 * and the exported functions combine them into whole views returned by value, which the test
 * provider puts into its cache. Views refer to each other only through text ids such as "0_2_15"
 * or "qelController_0", so the ids built here must keep the same form across the helpers. Some
 * views are deliberately incomplete or share ids with others.
 */
#include "tests/CIM_Providers/hhr/provider/HardwareViews.h"

#include <string>

#include "CIM_Providers/access/routines/FeatureRoutines.h"
#include "tests/CIM_Providers/hhr/provider/ViewProperties.h"

namespace hhrviews {

using namespace CIM_NS::fwf;

namespace {

// Shared by the regular views and strayPortController, so that both produce identical key values
// for the same controller name.
void addPortControllerPart(CIMInstance& view, const std::string& controller, const char* prefix) {
  const std::string p = prefix;
  view.addProperty(key(p + "SystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key(p + "SystemName", controller));
  view.addProperty(key(p + "CreationClassName", "QEL_PortController"));
  view.addProperty(key(p + "DeviceID", controller));
}

// Two names are built from n: "qelController_1" identifies the system and its devices, "qel_1" the
// board. The card's serial number and the product's identifying number are both "SN1", and the
// card's model equals the product's name, so the two can be matched.
void addParts(CIMInstance& view, unsigned n) {
  const std::string controller = "qelController_" + std::to_string(n);
  const std::string board = "qel_" + std::to_string(n);
  addPortControllerPart(view, controller, "PC");
  view.addProperty(u16("PCControllerType", 1));
  view.addProperty(text("PCOtherControllerType", "SAS"));
  view.addProperty(u16s("PCOperationalStatus", {2}));
  view.addProperty(u16("PCHealthState", 5));
  view.addProperty(u16("PCProtocolSupported", 1));
  view.addProperty(key("ADSystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key("ADSystemName", controller));
  view.addProperty(key("ADCreationClassName", "QEL_AlarmDevice"));
  view.addProperty(key("ADDeviceID", controller));
  view.addProperty(flag("ADVisibleAlarm", false));
  // Only controller 0 has its audible alarm on, and the alarm state below follows the same test,
  // giving 1 there and 0 elsewhere.
  view.addProperty(flag("ADAudibleAlarm", n == 0));
  view.addProperty(u16("ADAlarmState", static_cast<unsigned short>(n == 0 ? 1 : 0)));
  view.addProperty(key("CDTag", board));
  view.addProperty(key("CDCreationClassName", "QEL_Card"));
  view.addProperty(text("CDElementName", board));
  view.addProperty(flag("CDHostingBoard", false));
  view.addProperty(u16("CDPackageType", 9));
  view.addProperty(text("CDManufacturer", "Quintar"));
  view.addProperty(text("CDModel", "ASR-8405"));
  view.addProperty(text("CDSerialNumber", "SN" + std::to_string(n)));
  view.addProperty(text("CDSKU", "SN" + std::to_string(n)));
  view.addProperty(flag("CDCanBeFRUed", true));
  view.addProperty(key("PRDName", "ASR-8405"));
  view.addProperty(key("PRDIdentifyingNumber", "SN" + std::to_string(n)));
  view.addProperty(key("PRDVendor", "Quintar"));
  view.addProperty(key("PRDVersion", "7.5-0"));
  view.addProperty(text("PRDElementName", board));
}

// Both kinds of unit share the first group of properties. A super-capacitor reports zero for the
// three battery figures and then adds its own group; a battery returns before that, so those
// properties are absent from its view, not zero.
void addBattery(CIMInstance& view, unsigned n, bool superCap) {
  view.addProperty(key("BSystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key("BSystemName", "qelController_" + std::to_string(n)));
  view.addProperty(key("BCreationClassName", "QEL_Battery"));
  view.addProperty(u16("BBatteryStatus", 6));
  view.addProperty(u16s("BOperationalStatus", {2}));
  view.addProperty(u16("BHealthState", 5));
  view.addProperty(key("BDeviceID", std::to_string(n) + "_0"));
  view.addProperty(flag("BBatteryTwarn", false));
  view.addProperty(u16("BBlbuStatus", 0));
  view.addProperty(flag("BBatReconditionRequired", false));
  view.addProperty(u16("BBatFullCapacity", superCap ? 0 : 2100));
  view.addProperty(u16("BBatRemainingCapacity", superCap ? 0 : 1980));
  view.addProperty(u16("BBatCurrentDraw", superCap ? 0 : 12));
  view.addProperty(flag("BBlbuPresent", false));
  view.addProperty(flag("BisSuperCap", superCap));
  if (!superCap) return;
  view.addProperty(u16("BsuperCapBUStatus", 5));
  view.addProperty(u16("BsuperCapBUStorageStatus", 1));
  view.addProperty(u16("BsuperCapBUFuelStatus", 2));
  view.addProperty(u16("BsuperCapBUFuelCurrentTemp", 31));
  view.addProperty(flag("BisSuperCapTempThreshold", true));
  view.addProperty(u16("BsuperCapBUFuelTempThreshold", 55));
  view.addProperty(u16("BsuperCapBUFuelVoltage", 9100));
  view.addProperty(u16("BsuperCapBUFuelLifeTimeMaxTemperature", 48));
  view.addProperty(u16("BsuperCapBUFuelLifeTimeMinTemperature", 19));
  view.addProperty(u16("BsuperCapBUFuelMaxVoltage", 9600));
  view.addProperty(u16("BsuperCapBUFuelLifeTimeMaxVoltage", 9650));
  view.addProperty(u16("BsuperCapBUFuelMaxCurrentDraw", 400));
  // This is the one signed value in the group, because the draw is negative.
  view.addProperty(s16("BsuperCapBUFuelCurrentDraw", -25));
  view.addProperty(u8("BsuperCapBUHealth", 97));
  view.addProperty(u16("BsuperCapBUErrorCode", 0));
  view.addProperty(u16("BsuperCapBUFuelChargeLevel", 88));
  view.addProperty(u16("BsuperCapBUFuelLifeTimeEstimate", 1460));
}

// The tag joins controller, channel and device, as in "0_2_15". Element ids extend it by an index,
// so the tag is the part by which an element finds its enclosure.
CIMInstance enclosure(unsigned controller, unsigned channel, unsigned device) {
  CIMInstance view("QEL_Enclosure");
  view.addProperty(key("CreationClassName", "QEL_Enclosure"));
  view.addProperty(
      key("Tag", std::to_string(controller) + "_" + std::to_string(channel) + "_" + std::to_string(device)));
  view.addProperty(u32("ChannelID", channel));
  view.addProperty(u32("Device", device));
  view.addProperty(text("Manufacturer", "XYRATEX"));
  return view;
}

// Clearing `withId` drops only InstanceID, while SystemName and DeviceID still carry the id.
// Clearing `withType` drops ElementType, and `type` then has no effect.
CIMInstance element(const std::string& id, unsigned short type, bool withId = true, bool withType = true) {
  CIMInstance view("QEL_SESElement");
  if (withId) view.addProperty(text("InstanceID", id));
  view.addProperty(key("SystemName", id));
  view.addProperty(key("DeviceID", id));
  view.addProperty(key("CreationClassName", "QEL_SESElement"));
  view.addProperty(key("SystemCreationClassName", "QEL_EnclosureChasis"));
  view.addProperty(u32("ElementStatus", 1));
  if (withType) view.addProperty(u16("ElementType", type));
  return view;
}

// Cooling 4 and 5, power 6, UPS 7, sensors 8 and 9, a door 10, slots 11-22.
void addEnclosureElements(std::vector<CIMInstance>& out, const std::string& tag, bool seatedDrives) {
  // The order matters: position i becomes element 4 + i, so the two 3s are elements 4 and 5 and
  // the final 14 is element 10. Indexes below 4 are left to sesElementViews.
  const unsigned short kinds[] = {3, 3, 2, 11, 4, 18, 14};
  unsigned index = 4;
  for (unsigned short kind : kinds) out.push_back(element(tag + "_" + std::to_string(index++), kind));
  for (unsigned short slot = 0; slot < 12; ++slot) {
    // The index runs on from the loop above, so slot s is element 11 + s: slot 2 of "0_2_15" has
    // the id "0_2_15_13" but Number 2.
    CIMInstance view = element(tag + "_" + std::to_string(index++), 23);
    view.addProperty(u16("Number", slot));
    if (seatedDrives && slot < 2) {
      view.addProperty(u16("EnclosureID", 0));
      view.addProperty(text("AttachedDiskDeviceID", slot == 0 ? "0_0_1" : "0_0_2"));
    }
    if (seatedDrives && slot == 2) view.addProperty(u32("BayNumber", 3));
    out.push_back(view);
  }
}

}  // namespace

// Rebuilds the view under the same class name and leaves the input untouched. For any n other than
// 0 no backup unit is added and `superCap` is ignored.
CIMInstance withHardwareParts(const CIMInstance& view, unsigned n, bool superCap) {
  CIMInstance rebuilt(view.getClassName());
  // The plain seed's port-controller id is no key; the parts below bring it.
  for (const CIMProperty& property : view.getPropertyList()) {
    // Dropping the old "PC" properties keeps PCDeviceID and PCOtherControllerType from being added
    // a second time by addParts. "PRD" names do not match this test.
    if (property.getName().compare(0, 2, "PC") != 0) rebuilt.addProperty(property);
  }
  addParts(rebuilt, n);
  if (n == 0) addBattery(rebuilt, n, superCap);
  return rebuilt;
}

CIMInstance volumeView(unsigned n, unsigned ld) {
  const std::string id = std::to_string(n) + "_" + std::to_string(ld);
  CIMInstance view("QEL_StorageVolumeView");
  view.addProperty(key("SVSystemCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(key("SVSystemName", "qelController_" + std::to_string(n)));
  view.addProperty(key("SVCreationClassName", "QEL_StorageVolume"));
  view.addProperty(key("SVDeviceID", id));
  return view;
}

// The first two differ only in the device number, so controller and channel alone do not tell them
// apart.
std::vector<CIMInstance> enclosureViews() { return {enclosure(0, 2, 15), enclosure(0, 2, 16), enclosure(1, 0, 8)}; }

std::vector<CIMInstance> sesElementViews() {
  std::vector<CIMInstance> out;
  // Elements 0 to 3 of type 1 come first and fill the indexes that addEnclosureElements skips.
  for (unsigned index = 0; index < 4; ++index) out.push_back(element("0_2_15_" + std::to_string(index), 1));
  addEnclosureElements(out, "0_2_15", true);
  out.push_back(element("0_2_16_4", 3));
  addEnclosureElements(out, "1_0_8", false);
  // Each of these two ids differs from enclosure 0_2_15 in one number, the channel or the
  // controller, so a lookup that compares only part of the tag would attach them to it.
  out.push_back(element("0_3_15_4", 3));
  out.push_back(element("1_2_15_4", 3));
  out.push_back(element("0_2_15_90", 3, false, true));
  out.push_back(element("0_2_15_91", 3, true, false));
  return out;
}

// Its four key values equal those of controller 0's own part; only PCControllerType differs, 2
// here against 1 there.
CIMInstance strayPortController() {
  CIMInstance view("QEL_ControllerView");
  addPortControllerPart(view, "qelController_0", "PC");
  view.addProperty(u16("PCControllerType", 2));
  return view;
}

// PPInstanceID repeats that of drive 0_0_1, while the "_copy" ending gives the package a different
// PPTag.
CIMInstance strayPackage() {
  CIMInstance view("QEL_DiskDriveView");
  view.addProperty(key("PPInstanceID", "0_0_1"));
  view.addProperty(text("PPCreationClassName", "QEL_DiskDrivePhysicalPackage"));
  view.addProperty(key("PPTag", "DiskDrivePhysicalPackage_0_0_1_copy"));
  return view;
}

// Fills the zeroed record byte by byte, then lets appendPerfModeArguments turn it into
// out-arguments, so tests see the provider's own conversion.
void appendPerfModeReply(uint8_t mode, uint64_t mask, CIMMethodParam& out) {
  PERF_MODE_PARAMS record{};
  record.bytes[2] = mode;
  // The mask is stored lowest byte first in bytes 8 to 15: bit 32 lands in bit 0 of byte 12, and
  // bit 44 in bit 4 of byte 13.
  for (int i = 0; i < 8; ++i) record.bytes[8 + i] = static_cast<unsigned char>(mask >> (8 * i));
  // 0x81 has bits 0 and 7 set, which are the two switches that are on.
  record.bytes[20] = 0x81;
  for (int k = 0; k < 12; ++k) record.bytes[24 + k] = static_cast<unsigned char>(10 + k);
  // 70000 exceeds 65535, so a reader that takes only two bytes gets a wrong value. Its four bytes,
  // lowest first, are 0x70, 0x11, 0x01 and 0x00, right after the twelve one-byte parameters in
  // bytes 24 to 35.
  const uint32_t wide = 70000;
  for (int i = 0; i < 4; ++i) record.bytes[36 + i] = static_cast<unsigned char>(wide >> (8 * i));
  CIM_NS::access::appendPerfModeArguments(record, out);
}

}  // namespace hhrviews
