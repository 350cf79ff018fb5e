/*
 * Gives the demo steps their headings, readable sizes and levels, and a scratch root that exists
 * as long as its object.
 */
#include "demo/DemoSession.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "RaidLib/Util/SystemPaths.h"
#include "demo/TemporaryFolder.h"
#include "yelk_zelt/ValueTexts.h"

namespace demo {

void heading(int step, const char* title) { std::printf("\n== %d. %s\n", step, title); }

std::string sizeText(unsigned long long blocks) {
  // 2048 blocks of 512 bytes make 1 MiB: 131072 blocks read "64 MB", 2097152 read "1.0 GB".
  const double mib = static_cast<double>(blocks) / 2048.0;
  char text[32];
  if (mib >= 1024.0) {
    std::snprintf(text, sizeof text, "%.1f GB", mib / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%.0f MB", mib);
  }
  return text;
}

std::string levelText(int raidLevel) {
  std::string text = getRAIDLevelString(raidLevel);
  // Names starting with a digit get the "RAID " prefix; others only lose their underscores.
  if (std::isdigit(static_cast<unsigned char>(text[0]))) return "RAID " + text;
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

ScratchRoot::ScratchRoot(const char* tag) {
  path_ = makeTemporaryFolder("storage_demo", tag);
  if (path_.empty()) std::exit(1);
  for (const char* dir : {"/var", "/var/lock", "/var/log", "/tmp"}) mkdir((path_ + dir).c_str(), 0755);
  qel::setSystemRoot(path_);
}

ScratchRoot::~ScratchRoot() {
  qel::setSystemRoot("");
  // FTW_DEPTH visits contents before their directory, which remove() needs empty; FTW_PHYS keeps
  // links from being followed.
  nftw(path_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
       FTW_DEPTH | FTW_PHYS);
}

}  // namespace demo
