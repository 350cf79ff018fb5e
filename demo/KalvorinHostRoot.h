#pragma once
// The folder standing for the host the RAID provider runs on in the demos:
// log folders, the user database that admits root, and the monitor's event
// catalogue (RAID_NLS_CATALOGUE, given by the build). Made, it is the
// storage library's root for the paths the demo's simulator serves.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "RaidLib/Util/SystemPaths.h"

namespace demo {

inline void makeKalvorinHostRoot(const std::string& root) {
  for (const char* dir : {"", "/var", "/var/log", "/var/lock", "/tmp", "/etc", "/usr", "/usr/Brevlan"})
    mkdir((root + dir).c_str(), 0755);
  std::ofstream(root + "/etc/passwd") << "root:x:0:0:root:/root:/bin/sh\n";
  std::ifstream catalogue(RAID_NLS_CATALOGUE);
  std::ofstream(root + "/usr/Brevlan/RaidNLS.properties") << catalogue.rdbuf();
  qel::setSystemRoot(root);
}

}  // namespace demo
