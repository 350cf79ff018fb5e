/*
 * Formats trace lines and hands them to KyvTrace: the scope object's constructor and destructor
 * share one fixed-size formatter, while traceLine builds a string of any length.
 */
#include "CIM_Providers/access/trace/RezMethodTrace.h"

#include <cstdio>

#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// A line holds the eight-character prefix and up to 247 characters of name.
constexpr size_t kTraceLineBytes = 256;

void writeTrace(const char* prefix, const std::string& name) {
  char line[kTraceLineBytes] = {};
  // A longer name is cut; the line still ends with a zero.
  snprintf(line, sizeof line, "%s%s", prefix, name.c_str());
  KyvTrace(line);
}

}  // namespace

rezMethodTrace::rezMethodTrace(const char* name) : m_name(name != nullptr ? name : "") {
  writeTrace("ENTER : ", m_name);
}

rezMethodTrace::~rezMethodTrace() { writeTrace("EXIT  : ", m_name); }

void traceLine(const char* tag, const char* name) {
  const std::string line = std::string(tag) + " " + name;
  KyvTrace(line.c_str());
}

ACCESS_NAMESPACE_END
