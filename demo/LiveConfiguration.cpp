/*
 * Reads the controllers through the RAID library, writes the whole configuration as XML to a file,
 * and prints each controller's logical drives and physical drives as text tables. The XML step and
 * the tables share one library object: the read behind the XML comes first, and the tables are
 * then built from the adapters it left in that object. A problem is passed up as text, with empty
 * meaning success, and ends the step before any table is printed.
 */
#include "demo/LiveConfiguration.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <vector>

#include "RaidLib/Util/StorLib.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "demo/DemoSession.h"
#include "yelk_zelt/ValueTexts.h"

using namespace qel;

namespace demo {

namespace {

// Slot numbers from here on mean the drive is in no enclosure slot.
constexpr unsigned long kFirstNoSlot = 0x7FFFFFFFul;

// Both tables use this label, such as 1:2 for channel 1 and device 2, so a member can be looked up
// in the drive table.
std::string where(const RaidObject& device) {
  return std::to_string(device.getAddr2().getChannelID()) + ":" + std::to_string(device.getAddr2().getDeviceID());
}

// printf onto the end of a text.
__attribute__((format(printf, 2, 3))) void appendf(std::string& text, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // One call adds at most 511 characters: vsnprintf cuts longer output and still ends it with a
  // null.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += line;
}

std::string logicalDriveTable(Adapter& adapter) {
  std::string table;
  FilterCollection drives(&adapter);
  drives.apply("LogicalDrive", true);
  appendf(table, "    %-3s %-16s %-19s %9s  %-28s %s\n", "no", "logical drive", "level", "size", "state",
              "members");
  for (unsigned long i = 0; i < drives.size(); ++i) {
    // The cast is unchecked and relies on the class filter applied above.
    auto& drive = *static_cast<LogicalDrive*>(drives.elementAt(static_cast<int>(i)));
    // A dedicated spare is listed apart from the members whose data it
    // stands ready to take.
    const std::vector<HardDrive*> spares = drive.getAssignedSpareVector();
    const auto isSpare = [&spares](const HardDrive* hd) {
      return std::find(spares.begin(), spares.end(), hd) != spares.end();
    };
    std::string members;
    for (Chunk* chunk : drive.enumerateChunks()) {
      const HardDrive* member = chunk->getProviderHardDrive();
      // A chunk can come without a drive, so the null test has to precede any use of the pointer.
      if (member != nullptr && !isSpare(member)) members += " " + where(*member);
    }
    if (!spares.empty()) members += ";  spare";
    for (const HardDrive* spare : spares) members += " " + where(*spare);
    const char* name = drive.getName() != nullptr && drive.getName()[0] != '\0' ? drive.getName() : "-";
    const std::string level = levelText(drive.getRaidLevel());
    // members brings its own leading blank, as in " 0:1 0:2;  spare 1:2", so the format has none
    // before it. The text from sizeText is a temporary that lives to the end of this statement,
    // long enough for the formatting.
    appendf(table, "    %-3lu %-16s %-19s %9s  %-28s%s\n", drive.getAddr2().getLogicalDriveID(), name, level.c_str(), sizeText(drive.getDataSpace()).c_str(),
                getLogicalState(drive.getState(), drive.getSubState()), members.c_str());
  }
  return table;
}

std::string driveTable(Adapter& adapter) {
  std::string table;
  FilterCollection drives(&adapter);
  drives.apply("HardDrive", true);
  appendf(table, "    %-5s %-5s %-10s %-24s %s\n", "drive", "slot", "size", "model", "state");
  for (unsigned long i = 0; i < drives.size(); ++i) {
    auto& drive = *static_cast<HardDrive*>(drives.elementAt(static_cast<int>(i)));
    const std::string slot = drive.getSlotID() >= kFirstNoSlot ? "-" : std::to_string(drive.getSlotID());
    appendf(table, "    %-5s %-5s %-10s %-24s %s\n", where(drive).c_str(), slot.c_str(), sizeText(drive.getSize()).c_str(),
                drive.getModel(), getPhysicalState(drive.getState()));
  }
  return table;
}

}  // namespace

std::string writeLiveConfiguration(StorLib& lib, const std::string& path) {
  char* text = nullptr;
  const Ret ret = lib.getSystemConfig(&text);
  std::string problem;
  if (ret.getReturn() != 0 || text == nullptr) {
    problem = "the configuration could not be read (result " + std::to_string(ret.getReturn()) + ")";
  } else if (!(std::ofstream(path) << text)) {
    problem = "cannot write " + path;
  }
  // Reached on success and on both failures, so a buffer is handed back even when the file could
  // not be written.
  lib.freeBuffer(text);
  return problem;
}

bool showLiveConfiguration(const std::string& xmlPath) {
  QelLib lib;
  const std::string problem = writeLiveConfiguration(lib, xmlPath);
  if (!problem.empty()) {
    std::printf("  %s\n", problem.c_str());
    return false;
  }
  // A controller laid out like the one before it is named, not listed again.
  std::string previous;
  for (unsigned long i = 0; i < lib.getNumAdapters(); ++i) {
    Adapter& adapter = *lib.getAdapter(i);
    // Name and serial number stay out of the compared text, since they may differ between
    // controllers with the same layout.
    const std::string tables = logicalDriveTable(adapter) + driveTable(adapter);
    std::printf("  controller %lu: %s, serial %s", i, adapter.deviceName, adapter.serialNumber);
    // The test for i > 0 keeps the first controller from matching the empty starting text and i -
    // 1 from wrapping around.
    if (i > 0 && tables == previous) {
      std::printf(": the same logical drives and drives as controller %lu\n", i - 1);
    } else {
      std::printf("\n%s", tables.c_str());
    }
    // Updated on every turn, so with three equal controllers the third is compared with, and
    // refers to, controller 1 and not controller 0.
    previous = tables;
  }
  std::printf("  full configuration XML: %s\n", xmlPath.c_str());
  return true;
}

}  // namespace demo
