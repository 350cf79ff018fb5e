#pragma once
// The demo programs' scratch folders: made under TMPDIR (or /tmp when it is
// not set), so that the script that runs them can give each run a folder of
// its own and remove everything in it however the run ends, ctrl-C
// included.
#include <errno.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace demo {

inline std::string temporaryBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// A new folder "<base>/storage_demo_<tag>.XXXXXX"; empty, with the reason
// on standard error under the program's name, when it cannot be made.
inline std::string makeTemporaryFolder(const char* program, const char* tag) {
  const std::string base = temporaryBase();
  std::string pattern = base + "/storage_demo_" + tag + ".XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) {
    std::fprintf(stderr, "%s: cannot make a scratch folder under %s: %s\n", program, base.c_str(),
                 std::strerror(errno));
    return "";
  }
  return pattern;
}

}  // namespace demo
