#pragma once
// The folder standing for the host the RAID provider runs on in the demos:
// log folders, the user database that admits root, and the monitor's event
// catalogue (RAID_NLS_CATALOGUE, given by the build). Made, it is the
// storage library's root for the paths the demo's simulator serves.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "RaidLib/Util/SystemPaths.h"

namespace demo {

// False, with the reason on standard error under the program's name, when
// the catalogue (`catalogue`, or the build's when null) cannot be read or a
// file of the host cannot be written whole.
inline bool makeKalvorinHostRoot(const std::string& root, const char* program, const char* catalogue = nullptr) {
  for (const char* dir : {"", "/var", "/var/log", "/var/lock", "/tmp", "/etc", "/usr", "/usr/Brevlan"})
    mkdir((root + dir).c_str(), 0755);
  const std::string cataloguePath = catalogue != nullptr ? catalogue : RAID_NLS_CATALOGUE;
  std::ifstream in(cataloguePath);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty()) {
    std::fprintf(stderr, "%s: cannot read the monitor's message catalogue %s (missing or empty)\n", program,
                 cataloguePath.c_str());
    return false;
  }
  for (const auto& file : {std::make_pair(std::string("/etc/passwd"), std::string("root:x:0:0:root:/root:/bin/sh\n")),
                           std::make_pair(std::string("/usr/Brevlan/RaidNLS.properties"), text)}) {
    std::ofstream out(root + file.first);
    out << file.second;
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s%s (a full or read-only disk?)\n", program, root.c_str(),
                   file.first.c_str());
      return false;
    }
  }
  qel::setSystemRoot(root);
  return true;
}

}  // namespace demo
