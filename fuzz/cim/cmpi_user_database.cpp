// The user database read by the administrator check, with arbitrary
// content: the check must stay within every line and answer true only for a
// name whose line has group id 0.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "RaidLib/Util/SystemPaths.h"

namespace {

char g_root[32];

void removeRoot() {
  const std::string base = g_root;
  unlink((base + "/etc/passwd").c_str());
  rmdir((base + "/etc").c_str());
  rmdir(base.c_str());
}

const std::string& root() {
  static std::string path = [] {
    char pattern[] = "/tmp/cmpifuzz.XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    mkdir((made + "/etc").c_str(), 0700);
    CIM_NS::setSystemRoot(made);
    snprintf(g_root, sizeof g_root, "%s", made.c_str());
    atexit(removeRoot);
    return made;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(root() + "/etc/passwd", std::ios::binary | std::ios::trunc);
    out << content;
  }
  using CIM_NS::adap::cmpi::CMPIAdapter;
  // The first name of the file, whatever it is, and a fixed one.
  const std::string first = content.substr(0, content.find_first_of(":\n"));
  const bool admitted = CMPIAdapter::VerifyUserRole(first, "");
  if (admitted && content.find(first + ":") == std::string::npos) abort();
  CMPIAdapter::VerifyUserRole("root", "");
  return 0;
}
