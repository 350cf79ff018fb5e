// Drives CREATE's argument reading and checks with arbitrary command lines
// (the input's lines are the words after "CREATE") over one fixed tiering
// configuration read from the simulated driver. Nothing is executed. Every
// line must end as ready (0), refused (2) or invalid (3), and a ready line
// must hold only what the checks allow.
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "sim/jov/JovSimControl.h"
#include "yelk_zelt/Create.h"
#include "yelk_zelt/CreateRules.h"

namespace {

// Free, bootable, partitioned, offline and pooled devices; a Tier 0 and a
// Tier 1 pool with 256 KB chunks, a Tier 1 pool with 1 MB chunks, one volume.
const char kConfiguration[] =
    "device number=1 name=\"a\" serial=\"A\" capacity=209715200 status=1\n"
    "device number=2 name=\"b\" serial=\"B\" capacity=4194304 props=2 status=1\n"
    "device number=3 name=\"c\" serial=\"C\" capacity=104857600 props=4 status=1\n"
    "device number=4 name=\"d\" serial=\"D\" capacity=104857600 status=0\n"
    "device number=5 name=\"e\" serial=\"E\" capacity=104857600 props=1 status=1\n"
    "device number=6 name=\"f\" serial=\"F\" capacity=6291456 status=1\n"
    "pool id=5 name=\"fast\" status=1 capacity=209715200 chunk=512 level=1\n"
    "pool id=6 name=\"slow\" status=1 capacity=1048576000 chunk=512 level=3\n"
    "pool id=7 name=\"wide\" status=2 capacity=1048576000 chunk=2048 level=3\n"
    "volume id=9 name=\"v\" capacity=2097152 features=0x100\n"
    "source volume=9 pool=6 maxchunks=4096 used=2097152\n";

char g_root[32];

int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }
void removeRoot() { nftw(g_root, removeEntry, 8, FTW_DEPTH | FTW_PHYS); }

zelt::ZeltLib* library() {
  static zelt::ZeltLib* lib = [] {
    char pattern[] = "/tmp/createfuzz.XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    snprintf(g_root, sizeof g_root, "%s", pattern);
    std::atexit(removeRoot);
    const std::string root = g_root;
    for (const char* dir : {"/dev", "/dev/mapper", "/var", "/var/log"}) mkdir((root + dir).c_str(), 0700);
    std::ofstream(root + "/dev/mapper/jov_dev").close();
    zelt::setSystemRoot(root);
    char error[256];
    if (jovsim_set_directory(g_root) != 0 || jovsim_reset() != 0 ||
        jovsim_seed_text(kConfiguration, error, sizeof error) != 0)
      abort();
    // The checks' messages are not what this target looks at. Those on
    // stderr stay: the fuzzer's and the sanitizers' reports go there too
    // (libFuzzer's -close_fd_mask=2 quiets them and keeps the reports).
    if (std::freopen("/dev/null", "w", stdout) == nullptr) abort();
    auto* made = new zelt::ZeltLib();
    made->getSystemConfig();
    return made;
  }();
  return lib;
}

void check(bool holds) {
  if (!holds) abort();
}

void checkReady(const Create& create) {
  check(create.isVirtualPool + create.isVirtualVolume + create.isCachedLD == 1);
  if (create.isVirtualPool) {
    check(!create.logicalNumSizeMap.empty() && create.logicalNumSizeMap.size() <= kMaxPoolDevices);
    check(!create.poolName.empty() && create.poolName.size() <= kMaxNameLength);
    check(create.description.size() <= kMaxDescriptionLength);
    check(create.tierLevel == 0 || create.tierLevel == 1);
    check(create.totalLogicalSizeInSectors >= 4 * kSectorsPerGB);
    return;
  }
  check(!create.volumeName.empty() && create.volumeName.size() <= kMaxNameLength);
  check(create.description.size() <= kMaxDescriptionLength);
  check(create.fetchFlushMode >= 1 && create.fetchFlushMode <= 3);
  check(create.ssdPoolSizeInSectors >= kSectorsPerGB);
  if (create.isCachedLD) {
    check(create.logicalNumSizeMap.size() == 1);
    return;
  }
  check(create.ssdPoolID != create.hddPoolID && create.hddPoolSizeInSectors >= kSectorsPerGB);
  if (create.volumeType == 2) check(create.ssdPoolSizeInSectors < create.hddPoolSizeInSectors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelt::ZeltLib* lib = library();
  std::vector<std::string> words{"brannet", "CREATE"};
  std::string word;
  for (size_t i = 0; i < size && words.size() < 24; ++i) {
    if (data[i] == '\n') {
      words.push_back(word);
      word.clear();
    } else if (data[i] != '\0') {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty() && words.size() < 24) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& each : words) argv.push_back(&each[0]);
  argv.push_back(nullptr);
  Create create;
  const unsigned result = create.loadArguments(argv.data(), static_cast<int>(words.size()), lib);
  check(result == 0 || result == 2 || result == 3);
  if (result == 0) checkReady(create);
  return 0;
}
