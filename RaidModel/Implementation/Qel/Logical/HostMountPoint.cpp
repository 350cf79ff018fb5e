#include "RaidModel/Implementation/Qel/Logical/HostMountPoint.h"

#include <ctype.h>
#include <fcntl.h>

#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/os/driver/OsDriver.h"

STOR_NAMESPACE_BEGIN

namespace {

// Lines longer than this are cut; a device name and a mount point fit.
constexpr size_t kMaxLine = 4096;

// The whitespace-separated fields of a line.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t end = i;
    while (end < line.size() && !isspace(static_cast<unsigned char>(line[end]))) ++end;
    if (end > i) out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

std::string hostMountPoint(const std::string& deviceName) {
  FauxDescriptor fd(osDriver().open(systemPath("/etc/mtab").c_str(), O_RDONLY, 0));
  if (!fd.valid()) return "unknown";
  if (deviceName.empty()) return "empty";
  std::string device = deviceName;
  const size_t raw = device.find("rdsk");
  if (raw != std::string::npos) device.erase(raw, 1);

  std::string line;
  std::string found;
  auto endLine = [&] {
    const std::vector<std::string> f = fields(line);
    if (found.empty() && f.size() >= 2 && f[0] == device) found = f[1];
    line.clear();
  };
  char chunk[1024];
  for (;;) {
    const ssize_t got = osDriver().read(fd.get(), chunk, sizeof chunk);
    if (got < 0) return "unknown";
    if (got == 0) break;
    for (ssize_t i = 0; i < got && found.empty(); ++i) {
      if (chunk[i] == '\n') {
        endLine();
      } else if (line.size() < kMaxLine) {
        line.push_back(chunk[i]);
      }
    }
    if (!found.empty()) return found;
  }
  endLine();
  return found.empty() ? "none" : found;
}

STOR_NAMESPACE_END
