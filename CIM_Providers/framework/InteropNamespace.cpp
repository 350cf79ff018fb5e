/*
 * Keeps one process-wide namespace name behind a mutex and compares request namespaces with it.
 * Readers get a copy made under the lock, so a concurrent setInteropNamespace cannot change a
 * string in use. The settings reader only returns what it finds; its caller has to pass the result
 * to setInteropNamespace for it to take effect.
 */
#include "CIM_Providers/framework/InteropNamespace.h"

#include <strings.h>

#include <fstream>
#include <mutex>

#include "RaidLib/Util/SystemPaths.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

constexpr const char* kSettingKey = "InteropNamespace";

struct Guarded {
  std::mutex mutex;
  std::string name = kDefaultInteropNamespace;
};

// Built on the first call, so static initialisers of other units can use the name too.
Guarded& held() {
  static Guarded guarded;
  return guarded;
}

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  // For " a b\r\n" the first kept index is 1 and the last is 3, so three characters, "a b",
  // remain.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string interopNamespace() {
  Guarded& guarded = held();
  std::lock_guard<std::mutex> lock(guarded.mutex);
  return guarded.name;
}

void setInteropNamespace(const std::string& nameSpace) {
  Guarded& guarded = held();
  std::lock_guard<std::mutex> lock(guarded.mutex);
  guarded.name = nameSpace.empty() ? std::string(kDefaultInteropNamespace) : nameSpace;
}

bool isInteropNamespace(const std::string& nameSpace) {
  if (strcasecmp(nameSpace.c_str(), interopNamespace().c_str()) == 0) return true;
  for (const char* candidate : kInteropNamespaceCandidates) {
    if (strcasecmp(nameSpace.c_str(), candidate) == 0) return true;
  }
  return false;
}

std::optional<std::string> configuredInteropNamespace() {
  std::ifstream settings(CIM_NS::systemPath("/usr/Brevlan/config/") + "qelProvider.conf");
  std::string line;
  // The first line is the refresh interval's, whatever its key.
  if (!std::getline(settings, line)) return std::nullopt;
  std::optional<std::string> found;
  while (std::getline(settings, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || trimmed(line.substr(0, equals)) != kSettingKey) continue;
    const std::string name = trimmed(line.substr(equals + 1));
    // The last line with a name wins; one with a blank value leaves an earlier name in place.
    if (!name.empty()) found = name;
  }
  return found;
}

CIM_FWF_NAMESPACE_END
