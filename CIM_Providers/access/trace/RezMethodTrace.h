#pragma once
// rezMethodTrace: declared first in a function, it writes "ENTER : <name>"
// to the module log and, on every way out (exceptions included),
// "EXIT  : <name>". traceLine writes the cache's and event manager's
// "<tag> <name>" lines, formatted per call.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

class rezMethodTrace {
 public:
  explicit rezMethodTrace(const char* name);
  ~rezMethodTrace();
  rezMethodTrace(const rezMethodTrace&) = delete;
  rezMethodTrace& operator=(const rezMethodTrace&) = delete;

 private:
  std::string m_name;
};

// Trace tags of the cache and of the event manager and registry.
constexpr const char* kTraceEnter = "ENTER::";
constexpr const char* kTraceExit = "EXIT::";
constexpr const char* kTraceEnterSmis = "ENTER-SMIS::";
constexpr const char* kTraceExitSmis = "EXIT-SMIS::";

// One trace line: the tag, a blank and the operation's name.
void traceLine(const char* tag, const char* name);

ACCESS_NAMESPACE_END
