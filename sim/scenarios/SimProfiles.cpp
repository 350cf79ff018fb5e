// The two controller kinds the tests and the demo run against.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/drives/SimDriveLogRecords.h"
#include "sim/enclosures_sas/SimSasTopology.h"
#include "sim/scenarios/SimScenario.h"

// Builds two complete controller descriptions in memory, an older one with few features and a full
// one, by filling a default-constructed spec field by field. Each builder sets identity first,
// then the raw firmware reply tables, then the drives and their slices. Several values appear
// twice, once as a plain field and once inside a reply table, and nothing here derives one from
// the other. The helpers in the unnamed namespace only shape data and keep no state, so each call
// returns an independent spec.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Eight parameter blocks of nine words: {min members, member limit, stripe
// minimum, maximum, third value, size word, -, -, spare limit}.
std::vector<int32_t> parameterBlocks(const std::vector<std::vector<int32_t>>& blocks) {
  // The blocks are joined end to end with no length check, so a row with fewer or more than nine
  // words would shift every block after it.
  std::vector<int32_t> words;
  for (const auto& b : blocks) words.insert(words.end(), b.begin(), b.end());
  return words;
}

// Placeholder that keeps the later blocks at their nine-word positions; its member counts are -1
// instead of a usable range.
const std::vector<int32_t> kAbsent = {-1, -1, 0, 0, 0, 0, 0, 0, 99};

std::vector<uint8_t> miscStatus(uint32_t serial0, uint32_t serial1, uint32_t firstWord) {
  // Everything but the first word and the two serial words at offsets 24 and 28 stays zero.
  std::vector<uint8_t> bytes(48, 0);
  setRecordU32(bytes.data(), 0, firstWord);
  setRecordU32(bytes.data(), 24, serial0);
  setRecordU32(bytes.data(), 28, serial1);
  return bytes;
}

SimDrive drive(uint32_t bus, uint32_t target, uint32_t slice) {
  SimDrive d;
  d.bus = bus;
  d.target = target;
  d.slice = slice;
  return d;
}

// The SMART history a controller that advertises it keeps (supported
// options 3, bit 25): message formats per module and records naming them.
void smartHistory(SimSmartHistory& h) {
  constexpr uint8_t kDriveModule = 6, kEnclosureModule = 12;
  // A record picks its text by module and by position in that module's list: message 1 of the
  // drive module is "drive %d rebuilt".
  h.sources[0] = {SimHistoryModule{kDriveModule, {"drive %d failed, code 0x%08X", "drive %d rebuilt"}},
                  SimHistoryModule{kEnclosureModule, {"enclosure temperature %u C"}}};
  SimHistoryRecord failed;
  failed.ticks = 1500000;
  failed.module = kDriveModule;
  failed.severity = 3;
  // One parameter per placeholder, in order: drive 1, then 0x0B for the %08X.
  failed.params = {1, 0x0B};
  // The copy carries over the drive module; ticks, message, severity and parameters are all
  // replaced below.
  SimHistoryRecord rebuilt = failed;
  rebuilt.ticks = 9000000;
  rebuilt.message = 1;
  rebuilt.severity = 6;
  rebuilt.params = {1};
  SimHistoryRecord warm;
  warm.ticks = 12000000;
  warm.module = kEnclosureModule;
  warm.params = {41};
  h.data = simHistoryBytes({failed, rebuilt, warm});
}

// The drives as the controller found them: each with its slice.
void setDrives(SimControllerSpec& c, const std::vector<SimDrive>& drives) {
  // Replaces both lists as a whole, so anything set on the drives or slices earlier is lost.
  // Slices are appended in drive order, which makes a slice's position equal its drive's slice
  // number as long as callers number the drives from 0 upwards.
  c.drives = drives;
  c.containers.slices.clear();
  for (const SimDrive& d : drives) c.containers.slices.push_back(simWholeDriveSlice(d));
}

}  // namespace

SimControllerSpec SimScenario::olderController() {
  SimControllerSpec c;
  SimIdentity& id = c.identity;
  id.platform = 9;
  id.kernelMajor = 5;
  id.kernelMinor = 2;
  id.serial[0] = 0x00A1B2C3u;
  id.serial[1] = 0x00000042u;
  id.adapterOptions = 1u << 18;
  id.oemId = 1;
  // Without a supplement, the supplement words are left at their defaults.
  id.supplement = false;
  SimFirmware& fw = c.firmware;
  fw.firmwareRevision = 0x05020000;
  fw.firmwareBuild = 12001;
  // Pairs of byte offset and value. Offsets 28 and 32 repeat firmwareRevision and firmwareBuild
  // from above, so change them together.
  fw.adapterInfoWords = {{4, 2}, {8, 3}, {12, 400}, {16, 0x100000}, {20, 0x4000000}, {24, 0x8000000},
                         {28, 0x05020000}, {32, 12001}};
  fw.containerParams = parameterBlocks({{1, 1, 16, 128, 64, 1024, 0, 0, 4},
                                        {2, 16, 16, 256, 64, 0, 0, 0, 4},
                                        {2, 2, 16, 128, 64, 0, 0, 0, 4},
                                        {3, 16, 16, 256, 128, 0, 0, 0, 4},
                                        kAbsent, kAbsent, kAbsent, kAbsent});
  fw.containerCount = 24;
  fw.containerLimit = 24;
  fw.simpleVolumeLimit = 24;
  // Its partition table is smaller than its partition limit, which the host
  // checks the table's size against before each creation.
  c.containers.tableSize = 16;
  // Reads the serial words, so it has to come after they are set.
  fw.miscStatus = miscStatus(id.serial[0], id.serial[1], 0);
  fw.scsiMethod = 1;
  fw.enhancedBusInfo = false;
  fw.buses = 1;
  fw.highestTarget = 15;
  setDrives(c, {drive(0, 0, 0), drive(0, 1, 1)});
  c.containers.newestCommands = false;
  c.containers.formTwoCommands = false;
  return c;
}

// simRichScenario starts from this spec and overrides parts of it, so a change here reaches that
// scenario too.
SimControllerSpec SimScenario::fullController() {
  SimControllerSpec c;
  SimIdentity& id = c.identity;
  id.platform = 21;
  id.kernelMajor = 9;
  id.kernelMinor = 3;
  id.serial[0] = 0x11223344u;
  id.serial[1] = 0x55667788u;
  id.adapterOptions = (1u << 0) | (1u << 11) | (1u << 13) | (1u << 14) | (1u << 15) | (1u << 16) | (1u << 18) |
                      (1u << 19);
  id.oemId = 7;
  id.supplement = true;
  id.typeText = "SIM-9800 SAS";
  id.ports = 16;
  id.supplementFeatures = (1u << 0) | (1u << 4) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 21) | (1u << 25);
  id.mfgSerialValid = true;
  // The words are stored low byte first: 0x4B563938 gives 38 39 56 4B, and the three words
  // together read "89VK1000DCBA".
  id.mfgSerial[0] = 0x4B563938u;  // "89VK" as the reply's bytes
  id.mfgSerial[1] = 0x30303031u;
  id.mfgSerial[2] = 0x41424344u;
  SimFirmware& fw = c.firmware;
  fw.firmwareRevision = 0x09030000;
  fw.firmwareBuild = 30210;
  // The revision and build recur at 28/32 and 36/40; the pair at 52/56 has the same revision but
  // the lower build 30200.
  fw.adapterInfoWords = {{4, 2}, {8, 9}, {12, 1200}, {16, 0x400000}, {20, 0x40000000}, {24, 0x80000000u},
                         {28, 0x09030000}, {32, 30210}, {36, 0x09030000}, {40, 30210}, {44, 0x00000300},
                         {52, 0x09030000}, {56, 30200}, {60, 0}, {76, 3}};
  fw.supplementVersion = 15;
  fw.supplementWords = {{40, 0x00050407},  // PCI slot 7, SEEPROM loaded 5, in flash 0
                        {56, 8},           // SAS ports
                        {112, 0x7FFFF},    // morph mask
                        {136, 0x50000D1u}, {140, 0x12345678u},  // world-wide name
                        {144, (1u << 25) | (1u << 3) | (1u << 4)},  // second word: device commands, large disks
                        {156, 7},          // performance modes
                        {160, 0x00081003}, // host bus type 3, width 16, speed 8
                        {164, 0x00400408}, // 8 SSD drives, 4 tasks, CPLD 0x40 and 0
                        {168, 0x40000000}, {176, 0xC0FFEE}, {192, 0x1F}, {196, 1u << 5}};
  // Bit 25 of supplement word 144 advertises this history, so the two belong together.
  smartHistory(fw.logs.history);
  fw.supplementExt[0] = 0x0102030405060708ULL;
  fw.supplementExt[1] = 0x1112131415161718ULL;
  // Word 0 = 1, n = 2 connectors, m = 3 lanes: 2 x 16 + 3 x 12 + 20 = 88 bytes.
  fw.connectorMap.assign(88, 0);
  setRecordU32(fw.connectorMap.data(), 0, 1);
  fw.connectorMap[4] = 2;
  fw.connectorMap[5] = 3;
  // From byte 6 on, each byte holds its own offset (byte 20 is 0x14), so a field read from the
  // wrong place shows up as a wrong value. Starting at 6 preserves word 0 and the two counts.
  for (size_t i = 6; i < fw.connectorMap.size(); ++i) fw.connectorMap[i] = static_cast<uint8_t>(i);
  fw.environmentValues[0] = 41;
  fw.environmentValues[1] = 5;
  fw.environmentValues[2] = 60;
  fw.fib916[0] = 0x2B;  // bits 0-2: 3, bit 3: 1, bit 5: 1
  fw.fib916[1] = 0x07;
  fw.containerParams = parameterBlocks({{2, 32, 16, 1024, 128, 2048, 0, 0, 16},
                                        {2, 64, 16, 2048, 128, 0, 0, 0, 16},
                                        {2, 2, 16, 1024, 128, 0, 0, 0, 16},
                                        {3, 32, 16, 1024, 256, 0, 0, 0, 8},
                                        {2, 32, 16, 1024, 128, 0, 0, 0, 16},
                                        {4, 16, 16, 1024, 128, 0, 0, 0, 16},
                                        {2, 16, 16, 1024, 128, 0, 0, 0, 16},
                                        {2, 16, 16, 1024, 128, 0, 0, 0, 16}});
  // Cleared first so that exactly six blocks, 54 words, remain whatever the default was.
  fw.containerOptions500.clear();
  for (int k = 0; k < 6; ++k) {
    const std::vector<int32_t> b = {4, 32, 16, 1024, 256, 0, 0, 0, 16};
    fw.containerOptions500.insert(fw.containerOptions500.end(), b.begin(), b.end());
  }
  // Two tables of 32 words fill the end exactly: 84 + 4 * 32 = 212 and 212 + 4 * 32 = 340.
  fw.raid6Options.assign(340, 0);
  setRecordU32(fw.raid6Options.data(), 4, 2);
  setRecordU32(fw.raid6Options.data(), 8, 16);
  setRecordU32(fw.raid6Options.data(), 12, 3);
  setRecordU32(fw.raid6Options.data(), 16, 1);
  for (uint32_t i = 0; i < 32; ++i) {
    // The low byte is the drive count, 4 to 35. It never reaches bit 8, so the OR leaves the upper
    // bytes intact: the first entry is 0x00020104, the last 0x00020123.
    setRecordU32(fw.raid6Options.data(), 84 + 4 * i, 0x00020100u | (i + 4));
    setRecordU32(fw.raid6Options.data(), 212 + 4 * i, 0x00030200u | (i + 4));
  }
  fw.containerCount = 256;
  fw.containerLimit = 128;
  fw.simpleVolumeLimit = 200;
  fw.containerCountBlock.assign(46, 0);
  setRecordU16(fw.containerCountBlock.data(), 10, 32);
  // Unlike the older controller, this one leaves the serial words here zero although its identity
  // has a serial.
  fw.miscStatus = miscStatus(0, 0, 1);
  fw.scsiMethod = 2;
  fw.eepromOemId = 7;
  fw.alarmWord = 2;
  fw.enhancedBusInfo = true;
  fw.buses = 2;
  fw.highestTarget = 127;
  setDrives(c, {drive(0, 0, 0), drive(0, 1, 1), drive(1, 2, 2)});
  // Must follow setDrives, which assigns the drive list anew and would drop any wiring done before
  // it. The slices were already built from the unwired drives.
  simWireSasDrives(c, kSimFullControllerAddress, 0);
  c.driver.pciBus = 4;
  c.driver.pciSlot = 7;
  return c;
}

SimScenario SimScenario::bothProfiles() {
  SimScenario scenario;
  // The order fixes the indexes: the full controller is 0, the older one 1.
  scenario.controllers.push_back(fullController());
  scenario.controllers.push_back(olderController());
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
