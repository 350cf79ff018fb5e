// Client paths resolved inside the staging directory, with arbitrary text:
// a path is taken only as a regular file one or two plain names below the
// staging directory, and no other name (a link out, "..", the directory
// itself, a file outside) is ever opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CIM_Providers/access/staging/StagedPaths.h"
#include "CIM_Providers/access/staging/StagingDirectory.h"
#include "RaidLib/Util/SystemPaths.h"
#include "fuzz/FuzzScratchRoot.h"

namespace {

using namespace CIM_NS::access;

// The staging directory with a file, a sub-directory with a file and a link
// out; its fixed path.
const std::string& staging() {
  static const std::string path = [] {
    CIM_NS::setSystemRoot(fuzzroot::scratchRoot("stagedpaths"));
    std::ofstream(CIM_NS::systemPath("/etc/secret")) << "outside";
    std::string fixed;
    if (!openStagingDirectory(fixed).valid()) abort();
    const std::string host = CIM_NS::systemPath(fixed);
    std::ofstream(host + "/file") << "inside";
    if (mkdir((host + "/sub").c_str(), 0700) != 0) abort();
    std::ofstream(host + "/sub/file") << "inside";
    if (symlink(CIM_NS::systemPath("/etc/secret").c_str(), (host + "/out").c_str()) != 0) abort();
    return fixed;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& base = staging();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The text as given, and below the staging directory.
  for (const std::string& path : {text, base + "/" + text}) {
    StagedEntry entry;
    if (openStagedFile(path, O_RDONLY, entry)) {
      if (path != base + "/file" && path != base + "/sub/file") abort();
      char first = 0;
      if (read(entry.fd.get(), &first, 1) != 1 || first != 'i') abort();
    }
    StagedEntry directory;
    if (openStagingSubdirectory(path, directory) && directory.fixedPath != base + "/sub") abort();
  }
  return 0;
}
