// A saved configuration handed to the tiering library's playback over the
// simulated tiering driver: the text is read into a system and the live tree
// built beside it; the tiering library changes nothing and answers 1, or a
// failure for a text it cannot read. The driver's state is the same for
// every input, since the playback never changes it.
//
// Input: a flags byte (bit 0: force every step, bit 1: map drives by their
// slots), then the text.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "fuzz/TieringDriverSeed.h"
#include "sim/jov/JovSimControl.h"

namespace {

const char* g_root = "";

zelt::ZeltLib& library() {
  static zelt::ZeltLib* lib = [] {
    g_root = makeTieringDriverRoot("tieringplay", {"/tmp"});
    char error[128] = "";
    if (jovsim_seed_text(kFuzzDriver, error, sizeof error) != 0) std::abort();
    // The playback's notes on stdout are not what this target looks at.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return new zelt::ZeltLib();
  }();
  return *lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  zelt::ZeltLib& lib = library();
  const zelt::EnumForceOption force = (data[0] & 1) != 0 ? zelt::FORCE_ALL : zelt::FORCE_NONE;
  // An exact-size copy with its terminator, so any read past the text shows.
  std::vector<char> text(data + 1, data + size);
  text.push_back('\0');
  char* xml = text.data();
  std::string logFile = std::string(g_root) + "/playback.log";
  const zelt::Ret ret = lib.playConfig(&xml, static_cast<long>(text.size()), force, &logFile[0], (data[0] & 2) != 0);
  if (ret.getReturn() == 0) std::abort();  // the tiering library plays nothing back
  unlink(logFile.c_str());
  return 0;
}
