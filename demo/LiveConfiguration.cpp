#include "demo/LiveConfiguration.h"

#include <cstdio>
#include <fstream>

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

std::string where(const RaidObject& device) {
  return std::to_string(device.getAddr2().getChannelID()) + ":" + std::to_string(device.getAddr2().getDeviceID());
}

void showLogicalDrives(Adapter& adapter) {
  FilterCollection drives(&adapter);
  drives.apply("LogicalDrive", true);
  std::printf("    %-3s %-16s %-19s %9s  %-28s %s\n", "no", "logical drive", "level", "size", "state",
              "members");
  for (unsigned long i = 0; i < drives.size(); ++i) {
    auto& drive = *static_cast<LogicalDrive*>(drives.elementAt(static_cast<int>(i)));
    std::string members;
    for (Chunk* chunk : drive.enumerateChunks()) {
      if (chunk->getProviderHardDrive() != nullptr) members += " " + where(*chunk->getProviderHardDrive());
    }
    const char* name = drive.getName() != nullptr && drive.getName()[0] != '\0' ? drive.getName() : "-";
    const std::string level = levelText(drive.getRaidLevel());
    std::printf("    %-3lu %-16s %-19s %9s  %-28s%s\n", drive.getAddr2().getLogicalDriveID(), name, level.c_str(), sizeText(drive.getDataSpace()).c_str(),
                getLogicalState(drive.getState(), drive.getSubState()), members.c_str());
  }
}

void showDrives(Adapter& adapter) {
  FilterCollection drives(&adapter);
  drives.apply("HardDrive", true);
  std::printf("    %-5s %-5s %-10s %-24s %s\n", "drive", "slot", "size", "model", "state");
  for (unsigned long i = 0; i < drives.size(); ++i) {
    auto& drive = *static_cast<HardDrive*>(drives.elementAt(static_cast<int>(i)));
    const std::string slot = drive.getSlotID() >= kFirstNoSlot ? "-" : std::to_string(drive.getSlotID());
    std::printf("    %-5s %-5s %-10s %-24s %s\n", where(drive).c_str(), slot.c_str(), sizeText(drive.getSize()).c_str(),
                drive.getModel(), getPhysicalState(drive.getState()));
  }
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
  lib.freeBuffer(text);
  return problem;
}

void showLiveConfiguration(const std::string& xmlPath) {
  QelLib lib;
  const std::string problem = writeLiveConfiguration(lib, xmlPath);
  if (!problem.empty()) {
    std::printf("  %s\n", problem.c_str());
    return;
  }
  for (unsigned long i = 0; i < lib.getNumAdapters(); ++i) {
    Adapter& adapter = *lib.getAdapter(i);
    std::printf("  controller %lu: %s, serial %s\n", i, adapter.deviceName, adapter.serialNumber);
    showLogicalDrives(adapter);
    showDrives(adapter);
  }
  std::printf("  full configuration XML: %s\n", xmlPath.c_str());
}

}  // namespace demo
