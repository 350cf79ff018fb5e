/*
 * Creates a mirror on the simulated machine in place, saves the configuration to a file, and plays
 * that file back onto a fresh machine. The two halves share no objects, only the saved file, and
 * each library task makes its own QelLib, so none works on a tree left by another. Outcomes travel
 * as text: saving answers an empty string on success, while playback answers a sentence in either
 * case, and its caller tells the two apart by the opening words.
 */
#include "demo/PlaybackStep.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "RaidLib/Util/EnumForceOption.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Tree/System.h"
#include "demo/DemoSession.h"
#include "sim/scenarios/SimScenario.h"

using namespace qel;

namespace demo {

namespace {

constexpr unsigned long long kFirstFreeBlock = 128;
constexpr unsigned long long kMirrorBlocks = 0x20000;  // 64 MB of each member

// Remembers the latest line that is not empty, so blank lines at the end do not hide the message.
// A file that cannot be opened gives an empty text.
std::string lastLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

// `"mirror" RAID 1 74 MB on kes0` for each logical drive of the controllers
// now in place; "no logical drive" when there is none.
std::string logicalDrivesNow() {
  QelLib lib;
  lib.getSystemConfig();
  FilterCollection drives(lib.getSystem());
  drives.apply("LogicalDrive", true);
  if (drives.size() == 0) return "no logical drive";
  std::string text;
  for (unsigned long i = 0; i < drives.size(); ++i) {
    auto* drive = static_cast<LogicalDrive*>(drives.elementAt(static_cast<int>(i)));
    text += std::string(i == 0 ? "" : ", ") + "\"" + drive->getName() + "\" " + levelText(drive->getRaidLevel()) +
            " " + sizeText(drive->getDataSpace()) + " on kes" + std::to_string(drive->getAddr2().getAdapterID());
  }
  return text;
}

std::string makeMirrorOnKes0() {
  QelLib lib;
  if (lib.getSystemConfig().getReturn() != 0) return "the lab machine's configuration could not be read";
  LogicalDriveSpec spec(RAID1, EnumStripeSize(0), "mirror");
  // Adds two chunks with the same start and length, one on device 0 and one on device 1, as the
  // two halves of the mirror.
  for (unsigned long device = 0; device < 2; ++device) {
    spec.addChunk(0, device, kFirstFreeBlock, kMirrorBlocks, 0, EnumChunkType(0));
  }
  const Ret ret = lib.createLogicalDrive(Addr(0), spec, false);
  if (ret.getReturn() != 0) return "making the mirror on kes0 failed (result " + std::to_string(ret.getReturn()) + ")";
  return "";
}

}  // namespace

std::string saveLabConfiguration(const std::string& savedPath) {
  const std::string problem = makeMirrorOnKes0();
  if (!problem.empty()) return problem;
  QelLib lib;
  char* text = nullptr;
  const Ret ret = lib.getUserConfig(&text);
  // The order of the tests matters: the file is opened, and so truncated, only once the read has
  // succeeded and given a text.
  const bool saved = ret.getReturn() == 0 && text != nullptr && static_cast<bool>(std::ofstream(savedPath) << text);
  lib.freeBuffer(text);
  return saved ? "" : "cannot write the configuration to " + savedPath;
}

std::string playBackSaved(const std::string& savedPath, const std::string& logPath) {
  std::ifstream in(savedPath);
  std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The terminator is counted in the size passed on: a file of 5 characters is handed over as 6.
  // It also keeps the buffer from being empty when the file could not be read.
  text.push_back('\0');
  char* xml = text.data();
  // A copy, because playConfig is given a pointer to non-const characters and logPath is const.
  std::string log = logPath;
  Ret ret;
  {
    // This object is gone at the end of the block, before the log is read and before
    // logicalDrivesNow makes a library object of its own.
    QelLib lib;
    ret = lib.playConfig(&xml, static_cast<long>(text.size()), FORCE_NONE, &log[0], false);
  }
  if (ret.getReturn() != 0) {
    return "playback stopped (result " + std::to_string(ret.getReturn()) + "): " + lastLine(logPath);
  }
  // Playback asks for each logical drive's saved size plus its margin of
  // 10 MiB (20,480 sectors), so the drives it makes are that much larger.
  return "played back onto kes0 and kes1, each logical drive 10 MiB larger than saved (playback's margin); "
         "recreated: " + logicalDrivesNow();
}

bool showLabSaved(const std::string& savedPath) {
  const std::string problem = saveLabConfiguration(savedPath);
  if (!problem.empty()) {
    std::printf("  %s\n", problem.c_str());
    return false;
  }
  std::printf("  lab machine now: %s\n", logicalDrivesNow().c_str());
  std::printf("  its configuration (kes0 and kes1) saved: %s\n", savedPath.c_str());
  return true;
}

bool showPlaybackOntoFreshLab(const std::string& savedPath, const std::string& logPath) {
  bool played = false;
  onMachine("fresh_lab", rezsim::SimScenario::arrayDrives(), [&] {
    const std::string verdict = playBackSaved(savedPath, logPath);
    // Searching backwards from position 0 tests only the beginning of the text. The failure
    // sentence starts with "playback", which differs at the fifth letter, so rewording the success
    // sentence in playBackSaved would break this test.
    played = verdict.rfind("played back", 0) == 0;
    std::printf("  fresh lab machine, drives empty: %s; log: %s\n", verdict.c_str(), logPath.c_str());
  });
  return played;
}

}  // namespace demo
