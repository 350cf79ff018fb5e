#include "demo/PlaybackStep.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "RaidLib/Util/EnumForceOption.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Tree/System.h"
#include "demo/DemoSession.h"
#include "sim/scenarios/SimBenchScenario.h"

using namespace qel;

namespace {

constexpr uint32_t kDrives = 16;
constexpr uint32_t kLogicalDrives = 2;
constexpr uint64_t kChunkBlocks = 0x8000;  // 16 MB: above the smallest logical drive a playback asks for

std::string lastLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

// `"ld0" RAID 5 240 MB, ...` of the controllers now in place.
std::string logicalDrivesNow() {
  QelLib lib;
  lib.getSystemConfig();
  FilterCollection drives(lib.getSystem());
  drives.apply("LogicalDrive", true);
  std::string text = std::to_string(drives.size()) + " logical drive(s)";
  for (unsigned long i = 0; i < drives.size(); ++i) {
    auto* drive = static_cast<LogicalDrive*>(drives.elementAt(static_cast<int>(i)));
    text += std::string(i == 0 ? ": " : ", ") + "\"" + drive->getName() + "\" " +
            demo::levelText(drive->getRaidLevel()) + " " + demo::sizeText(drive->getDataSpace());
  }
  return text;
}

bool saveUserConfiguration(const std::string& path) {
  QelLib lib;
  char* text = nullptr;
  const Ret ret = lib.getUserConfig(&text);
  const bool saved = ret.getReturn() == 0 && text != nullptr && static_cast<bool>(std::ofstream(path) << text);
  lib.freeBuffer(text);
  return saved;
}

void playBack(const std::string& savedPath, const std::string& logPath) {
  std::ifstream in(savedPath);
  std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.push_back('\0');
  char* xml = text.data();
  std::string log = logPath;
  Ret ret;
  {
    QelLib lib;
    ret = lib.playConfig(&xml, static_cast<long>(text.size()), FORCE_NONE, &log[0], false);
  }
  if (ret.getReturn() == 0) {
    std::printf("  played back onto controller B: %s recreated\n", logicalDrivesNow().c_str());
  } else {
    std::printf("  playback stopped (result %d): %s\n", ret.getReturn(), lastLine(logPath).c_str());
  }
  std::printf("  playback log: %s\n", logPath.c_str());
}

}  // namespace

void showPlayback(const std::string& files) {
  const rezsim::SimScenario source = rezsim::simBenchPlaybackSource(kDrives, kLogicalDrives, kChunkBlocks);
  const std::string saved = files + "/controller-a-config.xml";
  bool wasSaved = false;
  demo::onMachine("controller_a", source, [&] {
    std::printf("  controller A: %s\n", logicalDrivesNow().c_str());
    wasSaved = saveUserConfiguration(saved);
    std::printf("  its configuration saved: %s\n", wasSaved ? saved.c_str() : "failed");
  });
  if (!wasSaved) return;
  demo::onMachine("controller_b", rezsim::simBenchPlaybackTarget(source, kDrives, kChunkBlocks), [&] { playBack(saved, files + "/playback.log"); });
}
