#pragma once
// A RAID library object over one simulated controller with empty drives,
// and what the playback tests read: the playback log, its lines with the
// time stamps masked, the saved user configuration, and edits of saved
// texts.

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "sim/enclosures_sas/SimSesSlots.h"
#include "tests/support/TextPattern.h"

namespace qeltest {

// Supplement feature bits and the third options word (at its offset in the
// supplement): what the controller announces it can do.
constexpr uint32_t kDriveWriteCache = 1u << 2;
constexpr uint32_t kJbods = 1u << 27;
constexpr uint32_t kOptions3Offset = 144;
constexpr uint32_t kPowerManagement = 1u << 2;
// The cached device configuration and the slice lookups made in it.
constexpr uint32_t kCachedConfiguration = 1u << 3 | 1u << 4;

// Controller commands a test tells the simulator to refuse, and the
// transport status it refuses them with.
constexpr uint32_t kCreateLogicalDriveCommand = 237;
constexpr uint32_t kAssignFailoverCommand = 41;
constexpr uint32_t kRefusedStatus = 5;

// Blocks at the end of a drive that the controller keeps for itself.
constexpr uint32_t kControllerEndReserve = 2048;

// The enclosure processor's target on the drives' channel, above the drives.
constexpr uint32_t kEnclosureTarget = 14;

// Changeable property 19, SATA NCQ: its valid bit in the property block.
constexpr size_t kNcqValidByte = 4 + 19 / 8;
constexpr uint8_t kNcqValidBit = 1u << (19 % 8);

class PlaybackTest : public QelTest {
 protected:
  explicit PlaybackTest(uint32_t drives = 6, bool jbods = false, const std::vector<uint32_t>& slotTargets = {})
      : QelTest(emptyDrives(drives, jbods, slotTargets)), jbods_(jbods) {}
  explicit PlaybackTest(const SimScenario& scenario) : QelTest(scenario) {}

  // Two full controllers side by side, each with `drives` empty drives.
  static SimScenario twoControllers(uint32_t drives) {
    SimScenario scenario = emptyDrives(drives);
    SimControllerSpec second = scenario.controllers.at(0);
    second.identity.serial[0] += 1;
    second.identity.mfgSerial[2] += 1;
    scenario.controllers.push_back(second);
    return scenario;
  }

  // The scenario with every controller of the classic firmware form, asked
  // container by container (no cached device configuration).
  static SimScenario classicForm(SimScenario scenario) {
    for (SimControllerSpec& c : scenario.controllers) {
      c.firmware.supplementWords[kOptions3Offset] &= ~kCachedConfiguration;
    }
    return scenario;
  }

  // The full controller alone, with `drives` empty drives on its first SAS
  // channel; with `jbods` it makes JBODs and keeps every other drive from
  // the host. With `slotTargets` the drives sit in an SES-2 enclosure on that
  // channel, slot s holding the drive with target slotTargets[s].
  static SimScenario emptyDrives(uint32_t drives, bool jbods = false, const std::vector<uint32_t>& slotTargets = {}) {
    SimScenario scenario = SimScenario::arrayDrives();
    scenario.controllers.resize(1);
    SimControllerSpec& c = scenario.controllers.at(0);
    c.firmware.busTypes = {12, 12};  // serial SCSI: the drives sit on a SAS channel
    c.identity.supplementFeatures |= kDriveWriteCache;
    c.firmware.supplementWords[kOptions3Offset] |= kPowerManagement;
    if (jbods) c.identity.supplementFeatures |= kJbods;
    const SimDrive model = c.drives.at(0);
    const SimSlice sliceModel = c.containers.slices.at(0);
    c.drives.clear();
    c.containers.slices.clear();
    for (uint32_t t = 0; t < drives; ++t) {
      SimDrive d = model;
      d.target = t;
      d.slice = t;
      c.drives.push_back(d);
      SimSlice slice = sliceModel;
      slice.slice = t;
      // The controller keeps the end of each drive for its own records, so
      // the slice it offers ends before the drive does.
      slice.size = d.capacity - kControllerEndReserve;
      c.containers.slices.push_back(slice);
    }
    if (!slotTargets.empty()) simPlaceDrivesInSesSlots(c, 0, kEnclosureTarget, slotTargets);
    return scenario;
  }

  std::string logPath() { return root_.file("playback.log"); }

  // The controller that playbacks and saves now reach: the fixture's, or the
  // fresh one that replaced it.
  ControllerSimulator& controller() { return fresh_ != nullptr ? *fresh_ : sim_; }
  // Replaces the controller by a fresh one with the same empty drives, in
  // the enclosure slots given.
  void useFreshController(uint32_t drives = 6, const std::vector<uint32_t>& slotTargets = {}) {
    sim_.uninstall();
    fresh_ = std::make_unique<ControllerSimulator>(emptyDrives(drives, jbods_, slotTargets));
    fresh_->install();
  }

  // Replaces the controllers by fresh ones of the scenario.
  void useFreshControllers(const SimScenario& scenario) {
    sim_.uninstall();
    fresh_ = std::make_unique<ControllerSimulator>(scenario);
    fresh_->install();
  }

  // The controller refuses the next container sub-command of that code (by
  // the status of its reply) without acting on it.
  void refuseNext(uint32_t ctCode) {
    SimScript refusal;
    refusal.transport = kRefusedStatus;
    refusal.once = true;
    controller().locked([&] { controller().controller(0).engine().script(ctCode, refusal); });
  }

  // The controller reports its SATA NCQ setting among its changeable
  // properties.
  void announceNcq() {
    controller().locked([&] {
      SimControllerSpec& model = controller().controller(0).spec();
      model.identity.supplementFeatures |= kDynamicProperties;
      model.firmware.settings.properties[kNcqValidByte] |= kNcqValidBit;
    });
  }
  // The controller refuses the next change of its changeable properties.
  void refuseNextPropertyChange() {
    controller().locked([&] { controller().controller(0).spec().firmware.settings.propertyRefusal = std::make_pair(3u, 0u); });
  }

  // A live tree of lib's over the controllers now; its first controller.
  static QelAdapter* liveController(QelLib& lib) {
    EXPECT_EQ(0, lib.getSystemConfig().getReturn());
    return lib.getNumAdapters() > 0 ? static_cast<QelAdapter*>(lib.getAdapter(0)) : nullptr;
  }
  static QelHardDrive* liveDrive(QelAdapter* adapter, uint32_t target) {
    for (HardDrive* d : adapter->hardDriveList) {
      if (d->getAddr2().getDeviceID() == target) return static_cast<QelHardDrive*>(d);
    }
    return nullptr;
  }
  // Creates a logical drive of level over count blocks of each target (from
  // block 128) and answers its container number. The targets form `legs`
  // groups of equal size, in order (the legs of a two-level drive).
  uint32_t createOn(QelAdapter* adapter, int level, const std::vector<uint32_t>& targets,
                    unsigned long long count = 0x8000, const char* name = "", uint32_t legs = 1) {
    LogicalDriveSpec spec(EnumRaidLevel(level), EnumStripeSize(0), name);
    spec.blockSize = 512;
    for (size_t i = 0; i < targets.size(); ++i) {
      spec.addChunk(0, targets[i], 128, count, i * legs / targets.size(), EnumChunkType(0));
    }
    const Ret ret = adapter->createLogicalDrive(spec, false);
    EXPECT_EQ(0, ret.getReturn()) << errorLog();
    return ret.getUnsignedReturn();
  }

  // Plays text with a fresh library object (or lib) onto the controllers.
  Ret play(const std::string& text, EnumForceOption force, bool slotIDs = false, QelLib* lib = nullptr) {
    QelLib own;
    QelLib& used = lib != nullptr ? *lib : own;
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    char* xml = bytes.data();
    std::string path = logPath();
    return used.playConfig(&xml, static_cast<long>(bytes.size()), force, &path[0], slotIDs);
  }

  // The user configuration the library saves of the controllers now.
  std::string savedConfig() {
    QelLib lib;
    char* text = nullptr;
    EXPECT_EQ(0, lib.getUserConfig(&text).getReturn()) << errorLog();
    std::string out = text != nullptr ? text : "";
    lib.freeBuffer(text);
    return out;
  }

  std::string logText() { return fileText(logPath()); }
  // The log with each line's time stamp replaced by kMaskedStamp; lines
  // without one stay as they are.
  static constexpr const char* kMaskedStamp = "Www Mmm dd hh:mm:ss yyyy  ";
  std::string maskedLogText() {
    std::string text = logText();
    for (size_t at = 0; at < text.size();) {
      if (startsWithStamp(text.substr(at, kStampSize))) text.replace(at, kStampSize, kMaskedStamp);
      const size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return text;
  }
  // The log's lines, each without its 26-character time stamp; a line that
  // does not start with a stamp and three blanks is kept whole behind "?".
  std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::istringstream in(logText());
    std::string line;
    while (std::getline(in, line)) lines.push_back(unstamped(line));
    return lines;
  }
  static std::string unstamped(const std::string& line) {
    const bool stamped = startsWithStamp(line) && line.compare(kStampSize, 3, "   ") == 0;
    return stamped ? line.substr(kStampSize + 3) : "?" + line;
  }
  // True when the line starts with a time stamp: the 24-character local
  // time and two blanks.
  static constexpr size_t kStampSize = 26;
  static bool startsWithStamp(const std::string& line) {
    return line.size() >= kStampSize &&
           testsupport::matchesWhole(line.substr(0, kStampSize),
                                     "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}  ");
  }

 public:
  // The text with the values of the controllers' serial attributes masked.
  static std::string withoutSerials(const std::string& text) {
    return testsupport::replaceMatches(
        text, "(serialNum0|serialNum1|serialNumber|longSerialNum|rezLongSerialNum)=\"[^\"]*\"", "$1=\"*\"");
  }
  // The saved text with every logical drive's size grown by the 10 MB that a
  // playback requests beyond it: the simulated controller keeps none of a
  // logical drive's chunks for itself, so the margin shows in the new drives.
  static std::string withPlaybackMargin(std::string text) {
    for (int n = 0;; ++n) {
      const std::string size = attribute(text, "LogicalDrive", "size", n);
      if (size.empty()) return text;
      text = withAttribute(text, "LogicalDrive", "size", std::to_string(std::stoul(size) + 10), n);
    }
  }

  // The text with the value of attribute `name` of the n-th element whose
  // start tag begins with `element` replaced (or the attribute added).
  static std::string withAttribute(std::string text, const std::string& element, const std::string& name,
                                   const std::string& value, int n = 0) {
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
      at = text.find("<" + element + " ", i == 0 ? 0 : at + 1);
      if (at == std::string::npos) return text;
    }
    const size_t end = text.find('>', at);
    const size_t attr = text.find(" " + name + "=\"", at);
    if (attr == std::string::npos || attr > end) {
      text.insert(at + element.size() + 2, name + "=\"" + value + "\" ");
      return text;
    }
    const size_t open = attr + name.size() + 3;
    text.replace(open, text.find('"', open) - open, value);
    return text;
  }
  static std::string attribute(const std::string& text, const std::string& element, const std::string& name,
                               int n = 0) {
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
      at = text.find("<" + element + " ", i == 0 ? 0 : at + 1);
      if (at == std::string::npos) return "";
    }
    const size_t end = text.find('>', at);
    const size_t attr = text.find(" " + name + "=\"", at);
    if (attr == std::string::npos || attr > end) return "";
    const size_t open = attr + name.size() + 3;
    return text.substr(open, text.find('"', open) - open);
  }
  static size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

 protected:
  std::unique_ptr<ControllerSimulator> fresh_;
  bool jbods_ = false;
};

}  // namespace qeltest
