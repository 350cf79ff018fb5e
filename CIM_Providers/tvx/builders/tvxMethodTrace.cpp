#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"

#include <cstdio>

#include "CIM_Providers/framework/os/KyvOs.h"

TVX_NAMESPACE_BEGIN

tvxMethodTrace::tvxMethodTrace(std::string methodName) : m_methodName(std::move(methodName)) { trace("ENTER : "); }

tvxMethodTrace::~tvxMethodTrace() { trace("EXIT  : "); }

// The line is cut to the 256-byte buffer of the log format.
void tvxMethodTrace::trace(const char* prefix) const {
  char line[256];
  snprintf(line, sizeof line, "%s%s", prefix, m_methodName.c_str());
  KyvTrace(line);
}

TVX_NAMESPACE_END
