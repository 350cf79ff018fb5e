/*
 * Reads a machine description line by line into a SimScenario, and supplies two small builders:
 * the default one-controller scenario and the slice over a whole drive. The parser splits a line
 * into a key and its words; keys for the whole machine are stored directly, the rest change the
 * controller started last. A key it doesn't handle itself goes to the container parser and then to
 * the hardware parser. Bad input travels as an exception to the parser's one handler, which turns
 * it into a message.
 */
#include "sim/scenarios/SimScenario.h"

#include <sstream>
#include <stdexcept>

#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimHardwareKeywords.h"
#include "sim/scenarios/SimRichScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

SimSlice simWholeDriveSlice(const SimDrive& drive) {
  SimSlice slice;
  slice.slice = drive.slice;
  slice.size = drive.capacity - kDataStart - kMetadataAtEnd;
  return slice;
}

SimScenario SimScenario::single() {
  SimScenario scenario;
  scenario.controllers.emplace_back();
  return scenario;
}

namespace {
// Base 0 lets the prefix choose the base: 16, 0x10 and 020 all give sixteen. A word that doesn't
// start with a number makes stoul throw.
uint32_t number(const std::string& text) { return static_cast<uint32_t>(std::stoul(text, nullptr, 0)); }

// The option words after a line's fixed values: "name value" pairs and
// flags.
class Options {
 public:
  Options(const std::vector<std::string>& args, size_t from) : args_(args), from_(from) {}
  bool flag(const std::string& name) const {
    for (size_t i = from_; i < args_.size(); ++i) {
      if (args_[i] == name) return true;
    }
    return false;
  }
  uint32_t value(const std::string& name, uint32_t otherwise) const {
    // Stops one short of the end, so a name standing last has no value and yields the default.
    // With a repeated name the first one counts.
    for (size_t i = from_; i + 1 < args_.size(); ++i) {
      if (args_[i] == name) return number(args_[i + 1]);
    }
    return otherwise;
  }

 private:
  const std::vector<std::string>& args_;
  size_t from_;
};

// Returns a reference, so the caller's change lands in the setup itself. The slice must already
// exist, from a profile or an earlier slice line.
SimSlice& setupSliceOf(SimContainerSetup& setup, uint32_t number) {
  for (SimSlice& s : setup.slices) {
    if (s.slice == number) return s;
  }
  throw std::invalid_argument("no slice " + std::to_string(number));
}

// slice <n> <sectors> [no-cookie] [unreadable] [type <t>]
// partition <index> <slice> <start> <count> <container> [type <t>] [members <m>]
//   [member <i>] [owner <serial>] [running] [on-disk]   (index 0 with on-disk)
// container <n> <uid> <firmware type> [missing] [offline <reported number>] [name <text>]
// table-size <n>
// cache-buffers <container> <buffer word>   (for numbers with or without a container)
bool parseContainerLine(const std::string& key, const std::vector<std::string>& args, SimContainerSetup& setup) {
  auto need = [&](size_t n) {
    if (args.size() < n) throw std::invalid_argument("missing value");
  };
  if (key == "table-size") {
    need(1);
    setup.tableSize = number(args[0]);
  } else if (key == "cache-buffers") {
    need(2);
    setup.cacheBuffers[number(args[0])] = number(args[1]);
  } else if (key == "slice") {
    need(2);
    Options o(args, 2);
    SimSlice slice;
    slice.slice = number(args[0]);
    slice.size = number(args[1]);
    slice.type = o.value("type", 6);
    slice.mbr = o.flag("unreadable") ? SimMbr::Unreadable : o.flag("no-cookie") ? SimMbr::NoCookie : SimMbr::Cookie;
    // A profile's controller comes with its drives' slices: the line
    // describes slice n anew.
    for (SimSlice& existing : setup.slices) {
      if (existing.slice == slice.slice) {
        // The whole record is replaced, including partitions that earlier on-disk lines added, so
        // those lines belong after the slice line.
        existing = slice;
        return true;
      }
    }
    setup.slices.push_back(slice);
  } else if (key == "partition") {
    need(5);
    Options o(args, 5);
    SimPartition p;
    const uint16_t container = static_cast<uint16_t>(number(args[4]));
    p.at(number(args[1]), number(args[2]), number(args[3]))
        .owner(o.value("owner", 0x5E41A1u))
        .age(1)
        .primary(o.value("type", 1), container, static_cast<uint16_t>(o.value("members", 1)),
                 static_cast<uint16_t>(o.value("member", 0)))
        .flags(o.flag("running") ? 1 : 0);
    if (o.flag("on-disk")) {
      // Only the slice gets this copy, not the table; the index word is required but not read.
      setupSliceOf(setup, number(args[1])).onDisk.push_back(p);
    } else {
      const uint32_t index = number(args[0]);
      // The check uses the table size known so far, so a table-size line must precede the
      // partitions that rely on it. With a size of 8, indexes 1 to 7 pass.
      if (index == 0 || index >= setup.tableSize) throw std::invalid_argument("index outside the table");
      // Index 3 in an empty table makes four entries; the skipped ones stay default partitions
      // until their own lines come.
      if (setup.table.size() <= index) setup.table.resize(index + 1);
      setup.table[index] = p;
    }
  } else if (key == "container") {
    need(3);
    Options o(args, 3);
    SimContainer c;
    c.number = number(args[0]);
    c.uid = number(args[1]);
    c.type = number(args[2]);
    c.present = !o.flag("missing");
    c.offline = o.flag("offline");
    // The word offline is both a flag and the name of a number: "offline 5" sets both, while a
    // bare offline must end the line, as a word after it is read as the number.
    c.offlineNumber = o.value("offline", 0xFFFFFFFFu);
    for (size_t i = 3; i + 1 < args.size(); ++i) {
      // Unlike the other options, the last name given wins; it is a single word, cut to 16
      // characters.
      if (args[i] == "name") c.name = args[i + 1].substr(0, 16);
    }
    setup.containers.push_back(c);
  } else {
    // False means the key belongs to another parser; a missing or malformed number for a known key
    // throws instead.
    return false;
  }
  return true;
}
}  // namespace

bool SimScenario::parse(const std::string& text, SimScenario& out, std::string& error) {
  // Filled apart from out, so a failed parse leaves the caller's scenario untouched.
  SimScenario scenario;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  try {
    while (std::getline(lines, line)) {
      // Counted before blank and comment lines are skipped, so messages give the position in the
      // text, from 1.
      ++lineNumber;
      size_t hash = line.find('#');
      if (hash != std::string::npos) line.resize(hash);
      std::istringstream words(line);
      std::string key;
      if (!(words >> key)) continue;
      std::vector<std::string> args;
      for (std::string word; words >> word;) args.push_back(word);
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
          scenario.controllers.push_back(SimScenario::olderController());
        } else if (args[0] == "full") {
          scenario.controllers.push_back(SimScenario::fullController());
        } else if (args[0] == "rich") {
          // Its logical drives, spares, enclosures and expander (the unit
          // keeps the addresses of a second one apart).
          const uint32_t unit = static_cast<uint32_t>(args.size() > 1 ? number(args[1]) : 0);
          scenario.controllers.push_back(simRichScenario(SimRichProfile::Classic, unit).controllers.at(0));
        } else {
          throw std::invalid_argument("unknown profile " + args[0]);
        }
      } else {
        // The keys below change an existing controller, and back() needs a non-empty list.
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
          c.identity.adapterOptions |= 1u << 16;
          c.identity.typeText = args[0];
        } else if (key == "mfg-serial") {
          need(3);
          // Bit 25 announces the serial and the valid flag qualifies it; no-mfg-serial clears only
          // the flag and leaves the bit.
          c.identity.supplementFeatures |= 1u << 25;
          c.identity.mfgSerialValid = true;
          for (int i = 0; i < 3; ++i) c.identity.mfgSerial[i] = number(args[static_cast<size_t>(i)]);
        } else if (key == "no-mfg-serial") {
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
              // Steps past the number so that it isn't taken for an option. An sg without a number
              // falls through to the error.
              drive.sgIndex = static_cast<int>(number(args[++i]));
            } else if (args[i] == "no-link") {
              drive.sysfsLink = false;
            } else {
              throw std::invalid_argument("unknown drive option " + args[i]);
            }
          }
          c.drives.push_back(drive);
        } else if (parseContainerLine(key, args, c.containers)) {
        } else if (simParseHardwareLine(key, args, c)) {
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
