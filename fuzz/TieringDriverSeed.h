#pragma once
// The simulated tiering driver for the fuzz targets that run over it: the
// state the brannet targets start from (one enabled driver with a device, a
// Tier 0 pool on it and a volume over it) and the root it lives in.

constexpr const char* kFuzzDriver =
    "info name=\"tiering driver\" features=0x370 adjustments=0x30017 chunks=0x888 levels=2 volumes=2 pools=4 "
    "enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"S1\" capacity=2097152 props=1 status=1\n"
    "pool id=10 name=\"fast\" description=\"\" status=1 capacity=2097152 chunk=2048 level=1 flags=0\n"
    "member pool=10 serial=\"S1\" first=0 last=2097151 ranges=1\n"
    "volume id=20 name=\"vol\" description=\"\" capacity=1048576 features=0x100 state=1 knob=2\n"
    "source volume=20 pool=10 maxchunks=512 used=1048576\n";

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/jov/JovSimControl.h"

// A temporary root for a target over the simulated tiering driver, made once
// per process (a second call reuses it) and removed at exit: the driver's device node, the folders
// named, and the path seam and the driver pointed at it. Returns the root.
inline const char* makeTieringDriverRoot(const char* stem, std::initializer_list<const char*> folders) {
  static char root[64];
  if (root[0] == '\0') {
    std::snprintf(root, sizeof root, "/tmp/%s.XXXXXX", stem);
    if (mkdtemp(root) == nullptr) std::abort();
    std::atexit([] {
      jovsim_set_directory("");
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
  }
  std::filesystem::create_directories(std::string(root) + "/dev/mapper");
  for (const char* folder : folders) std::filesystem::create_directories(std::string(root) + folder);
  std::ofstream(std::string(root) + "/dev/mapper/jov_dev").close();
  zelt::setSystemRoot(root);
  if (jovsim_set_directory(root) != 0) std::abort();
  return root;
}
