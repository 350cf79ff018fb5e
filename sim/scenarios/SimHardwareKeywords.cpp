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
  const unsigned long value = std::stoul(text, &used, 0);
  if (used != text.size() || value > highest) throw std::invalid_argument("bad number " + text);
  return static_cast<uint32_t>(value);
}

void addSesParts(const std::vector<std::string>& args, SimControllerSpec& c) {
  if (args.empty() || args.size() % 2 != 0) throw std::invalid_argument("ses-parts wants type and count pairs");
  std::vector<std::pair<uint8_t, uint8_t>> parts;
  for (size_t i = 0; i < args.size(); i += 2) {
    const uint32_t count = wholeNumber(args[i + 1], 0xFF);
    if (count == 0) throw std::invalid_argument("no elements of type " + args[i]);
    parts.emplace_back(static_cast<uint8_t>(wholeNumber(args[i], 0xFF)), static_cast<uint8_t>(count));
  }
  bool added = false;
  for (SimEnclosure& enclosure : c.firmware.enclosures.list) {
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

}  // namespace

bool simParseHardwareLine(const std::string& key, const std::vector<std::string>& args, SimControllerSpec& c) {
  if (key == "backup-unit") {
    if (!args.empty()) throw std::invalid_argument("backup-unit takes no value");
    simReportBlbu(c, SimBlbu{});
  } else if (key == "ses-parts") {
    addSesParts(args, c);
  } else if (key == "sata-drive") {
    makeSataDrive(args, c);
  } else {
    return false;
  }
  return true;
}

}  // namespace rezsim
STOR_NAMESPACE_END
