/*
 * Turns one scenario line, already split into key and arguments, into changes to the given
 * controller. The key selects a branch that checks its arguments, then hands fixed or parsed
 * values to a helper or writes them into the spec. Numbers go through one parser, which refuses
 * trailing characters and values above a limit. A line that cannot be applied ends in an
 * exception, an unknown key in false.
 */
#include "sim/scenarios/SimHardwareKeywords.h"

#include <stdexcept>
#include <utility>

#include "sim/enclosures_sas/SimSesParts.h"
#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

uint32_t wholeNumber(const std::string& text, uint32_t highest) {
  size_t used = 0;
  // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so "010" reads as 8.
  const unsigned long value = std::stoul(text, &used, 0);
  // `used` is where parsing stopped: for "12x" it is 2 of 3 characters, so the text is refused.
  if (used != text.size() || value > highest) throw std::invalid_argument("bad number " + text);
  return static_cast<uint32_t>(value);
}

void addSesParts(const std::vector<std::string>& args, SimControllerSpec& c) {
  if (args.empty() || args.size() % 2 != 0) throw std::invalid_argument("ses-parts wants type and count pairs");
  // The pairs are parsed in full before the loop over the enclosures, so a bad one throws with no
  // enclosure changed.
  std::vector<std::pair<uint8_t, uint8_t>> parts;
  for (size_t i = 0; i < args.size(); i += 2) {
    const uint32_t count = wholeNumber(args[i + 1], 0xFF);
    if (count == 0) throw std::invalid_argument("no elements of type " + args[i]);
    parts.emplace_back(static_cast<uint8_t>(wholeNumber(args[i], 0xFF)), static_cast<uint8_t>(count));
  }
  bool added = false;
  for (SimEnclosure& enclosure : c.firmware.enclosures.list) {
    // Enclosures that do not qualify are passed over; a single one that does is enough for the
    // line to succeed.
    if (!enclosure.ses2 || enclosure.pages.count(0x01) == 0 || enclosure.pages.count(0x02) == 0) continue;
    simAddSesParts(enclosure.pages, parts);
    added = true;
  }
  if (!added) throw std::invalid_argument("no SES-2 enclosure with pages");
}

void makeSataDrive(const std::vector<std::string>& args, SimControllerSpec& c) {
  if (args.size() != 2) throw std::invalid_argument("sata-drive wants a bus and a target");
  const uint32_t bus = wholeNumber(args[0], UINT32_MAX);
  const uint32_t target = wholeNumber(args[1], UINT32_MAX);
  for (SimDrive& drive : c.drives) {
    if (drive.bus == bus && drive.target == target) {
      simReportSataOnSas(drive);
      return;
    }
  }
  throw std::invalid_argument("no drive at " + args[0] + " " + args[1]);
}

SimSuperCapacitor readySuperCapacitor() {
  SimSuperCapacitor unit;
  unit.status = 2;
  unit.storageStatus = 2;
  unit.fuelStatus = 2;
  unit.currentTemperature = 30;
  unit.temperatureThreshold = 55;
  // The threshold and the life estimate have valid bits of their own, hence a flag beside each
  // value.
  unit.temperatureThresholdReported = true;
  unit.lifeTimeMaxTemperature = 48;
  unit.lifeTimeMinTemperature = 19;
  unit.voltage = 4800;
  unit.maxVoltage = 5000;
  unit.lifeTimeMaxVoltage = 5100;
  unit.currentDraw = -12;
  unit.maxCurrentDraw = 40;
  unit.health = 90;
  unit.lifeEstimation = true;
  unit.chargeLevel = 80;
  unit.lifeTimeEstimate = 1460;
  return unit;
}

// Switches 0 and 7 on, parameter k 10 + k, the wide one 112.
SimSpmMode everyParameterValid() {
  SimSpmMode mode;
  // 0x81 is bits 0 and 7. The loop below ends with k = 11, which puts 21 at index 19, just before
  // the wide parameter at 20.
  mode.values[4] = 0x81;
  for (size_t k = 0; k < 12; ++k) mode.values[8 + k] = static_cast<uint8_t>(10 + k);
  mode.values[20] = 112;
  return mode;
}

constexpr uint32_t kPerformanceModeSets = 1u << 29;  // supplement feature bit

}  // namespace

bool simParseHardwareLine(const std::string& key, const std::vector<std::string>& args, SimControllerSpec& c) {
  if (key == "backup-unit") {
    if (!args.empty()) throw std::invalid_argument("backup-unit takes no value");
    simReportBlbu(c, SimBlbu{});
  } else if (key == "ses-parts") {
    addSesParts(args, c);
  } else if (key == "sata-drive") {
    makeSataDrive(args, c);
  } else if (key == "supercap") {
    if (!args.empty()) throw std::invalid_argument("supercap takes no value");
    simReportSuperCapacitor(c, readySuperCapacitor());
  } else if (key == "perf-mode") {
    if (args.size() != 1) throw std::invalid_argument("perf-mode wants a mode number");
    // Mode sets are announced by a supplement feature bit, which a controller without a supplement
    // has no place for.
    if (!c.identity.supplement) throw std::invalid_argument("perf-mode needs a controller with the supplement");
    c.identity.supplementFeatures |= kPerformanceModeSets;
    c.firmware.settings.spmModes[static_cast<uint8_t>(wholeNumber(args[0], 0xFF))] = everyParameterValid();
  } else {
    return false;
  }
  return true;
}

}  // namespace rezsim
STOR_NAMESPACE_END
