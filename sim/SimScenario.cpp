/*
 * Turns scenario text into the description of the controllers to simulate, one line at a time: a
 * key, then its whitespace-separated values. Some keys set properties of the whole scenario, while
 * "controller" and "profile" append a controller. The remaining keys change the controller
 * appended last, so the order of lines matters. Every error inside the loop is thrown as an
 * exception and becomes one message with its line number.
 */
#include "sim/SimScenario.h"

#include <sstream>

STOR_NAMESPACE_BEGIN
namespace rezsim {

// The one controller keeps the defaults of SimControllerSpec. The preload library falls back to
// this when the scenario file is absent or does not parse.
SimScenario SimScenario::single() {
  SimScenario scenario;
  scenario.controllers.emplace_back();
  return scenario;
}

namespace {
// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, while "010" gives 8. Text
// with no leading number makes stoul throw, which parse reports as an error of the current line.
uint32_t number(const std::string& text) { return static_cast<uint32_t>(std::stoul(text, nullptr, 0)); }
}  // namespace

// Works on a local scenario and assigns it to out only after the last line, so a failure leaves
// out as the caller passed it. On success error is not touched.
bool SimScenario::parse(const std::string& text, SimScenario& out, std::string& error) {
  SimScenario scenario;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  try {
    while (std::getline(lines, line)) {
      ++lineNumber;
      // The cut is made before the line is split into words, so a '#' starts a comment even inside
      // a word: "host 3#x" reads as "host 3".
      size_t hash = line.find('#');
      if (hash != std::string::npos) line.resize(hash);
      std::istringstream words(line);
      std::string key;
      if (!(words >> key)) continue;
      std::vector<std::string> args;
      for (std::string word; words >> word;) args.push_back(word);
      // Has to run before args is indexed. It checks only the minimum, so surplus values are
      // ignored.
      auto need = [&](size_t n) {
        if (args.size() < n) throw std::invalid_argument("missing value");
      };
      if (key == "major") {
        need(1);
        scenario.major = number(args[0]);
      } else if (key == "hostname") {
        need(1);
        scenario.hostName = args[0];
      } else if (key == "no-pci-driver") {
        scenario.pciDriverEntry = false;
      } else if (key == "other-host") {
        need(2);
        scenario.otherHosts.emplace_back(static_cast<int>(number(args[0])), args[1]);
      } else if (key == "controller") {
        scenario.controllers.emplace_back();
      } else if (key == "profile") {
        need(1);
        if (args[0] == "older") {
          // The profile's controller becomes the current one, so later lines can override its
          // preset fields.
          scenario.controllers.push_back(SimScenario::olderController());
        } else if (args[0] == "full") {
          scenario.controllers.push_back(SimScenario::fullController());
        } else {
          throw std::invalid_argument("unknown profile " + args[0]);
        }
      } else {
        // Guards the back() below, which is undefined on an empty vector. Because this comes
        // first, an unknown key ahead of any controller is reported as "no controller started".
        if (scenario.controllers.empty()) throw std::invalid_argument("no controller started");
        SimControllerSpec& c = scenario.controllers.back();
        if (key == "host") {
          need(1);
          c.hostNumber = static_cast<int>(number(args[0]));
        } else if (key == "serial") {
          need(2);
          c.identity.serial[0] = number(args[0]);
          c.identity.serial[1] = number(args[1]);
        } else if (key == "oem") {
          need(1);
          c.identity.oemId = number(args[0]);
        } else if (key == "supplement") {
          need(1);
          c.identity.supplement = true;
          // The supplement is announced in two places that are set together: the flag and bit 16
          // (0x10000) of the adapter options.
          c.identity.adapterOptions |= 1u << 16;
          c.identity.typeText = args[0];
        } else if (key == "mfg-serial") {
          need(3);
          c.identity.supplementFeatures |= 1u << 25;
          c.identity.mfgSerialValid = true;
          for (int i = 0; i < 3; ++i) c.identity.mfgSerial[i] = number(args[static_cast<size_t>(i)]);
        } else if (key == "no-mfg-serial") {
          // Clears only the valid mark; feature bit 25 stays set if an earlier "mfg-serial" line
          // or a profile set it.
          c.identity.mfgSerialValid = false;
        } else if (key == "driver") {
          need(3);
          c.driver.compatibility = number(args[0]);
          c.driver.version = number(args[1]);
          c.driver.build = number(args[2]);
        } else if (key == "pci") {
          need(2);
          c.driver.pciBus = number(args[0]);
          c.driver.pciSlot = number(args[1]);
        } else if (key == "version-match") {
          need(1);
          c.driver.versionMatch = number(args[0]);
        } else if (key == "flags") {
          need(1);
          c.hostFlags = args[0];
        } else if (key == "no-flags") {
          c.flagsFile = false;
        } else if (key == "no-reset") {
          c.resetFile = false;
        } else if (key == "drive") {
          need(3);
          SimDrive drive;
          drive.bus = number(args[0]);
          drive.target = number(args[1]);
          drive.lun = number(args[2]);
          for (size_t i = 3; i < args.size(); ++i) {
            if (args[i] == "sg" && i + 1 < args.size()) {
              // The ++i consumes the value along with "sg". For "drive 0 1 0 sg 2 no-link", i goes
              // from 3 to 4 here and the loop continues at 5 with "no-link". An "sg" with nothing
              // after it fails the size test above and ends as an unknown drive option.
              drive.sgIndex = static_cast<int>(number(args[++i]));
            } else if (args[i] == "no-link") {
              drive.sysfsLink = false;
            } else {
              throw std::invalid_argument("unknown drive option " + args[i]);
            }
          }
          c.drives.push_back(drive);
        } else {
          throw std::invalid_argument("unknown key " + key);
        }
      }
    }
  } catch (const std::exception& e) {
    error = "line " + std::to_string(lineNumber) + ": " + e.what();
    return false;
  }
  out = scenario;
  return true;
}

}  // namespace rezsim
STOR_NAMESPACE_END
