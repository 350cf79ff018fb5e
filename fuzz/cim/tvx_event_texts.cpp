// Event texts of the tiering provider: the description file and the driver's
// event text are outside input. Neither may make the lookup read or write
// past the event record, and the filled description always fits it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CIM_Providers/tvx/events/QuvexEventManager.h"
#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/StorEvent.h"
#include "RaidLib/Util/SystemPaths.h"

namespace zelt {
const char* pStorLibAppName = "tvx_fuzz";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt

namespace {

char g_root[40];

void removeRoot() {
  const std::string base = g_root;
  unlink((base + "/usr/Brevlan/TVXEvents.properties").c_str());
  rmdir((base + "/usr/Brevlan").c_str());
  rmdir((base + "/usr").c_str());
  rmdir(base.c_str());
}

// The run's root, holding the description file's folder.
std::string root() {
  if (g_root[0] == '\0') {
    char pattern[] = "/tmp/tvxeventfuzz.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "/nonexistent-tvx-fuzz";
    std::snprintf(g_root, sizeof g_root, "%s", pattern);
    mkdir((std::string(g_root) + "/usr").c_str(), 0700);
    mkdir((std::string(g_root) + "/usr/Brevlan").c_str(), 0700);
    tvx::cim::setSystemRoot(g_root);
    std::atexit(removeRoot);
  }
  return g_root;
}

}  // namespace

// Input: two bytes of event code, then the description file, a NUL, and the
// driver's text (whatever fits the record).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned int code = static_cast<unsigned int>(data[0]) | (static_cast<unsigned int>(data[1]) << 8);
  const char* rest = reinterpret_cast<const char*>(data + 2);
  const size_t restSize = size - 2;
  const char* split = static_cast<const char*>(memchr(rest, '\0', restSize));
  const size_t fileSize = split != nullptr ? static_cast<size_t>(split - rest) : restSize;

  const std::string path = root() + "/usr/Brevlan/TVXEvents.properties";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (fileSize > 0) std::fwrite(rest, 1, fileSize, file);
  std::fclose(file);

  zelt::StorEvent event;
  event.eventCode = code;
  // The driver's text fills the record without a terminator when it is long.
  const size_t textSize = split != nullptr ? restSize - fileSize - 1 : 0;
  memset(event.description, 'x', sizeof event.description);
  const size_t copied = textSize < sizeof event.description ? textSize : sizeof event.description;
  if (copied > 0) memcpy(event.description, split + 1, copied);
  if (textSize < sizeof event.description) event.description[textSize] = '\0';

  bool internal = false;
  tvx::cim::fwf::QuvexEventManager::getEventdescription(&event, internal);

  // The file's text alone through the placeholders.
  std::string text(rest, fileSize);
  std::vector<std::string> args =
      tvx::cim::fwf::QuvexEventManager::eventArguments(event.description, sizeof event.description);
  internal = false;
  tvx::cim::fwf::QuvexEventManager::parse(text, args, code, internal);
  return 0;
}
