#pragma once
// Traces "ENTER : <name>" when made and "EXIT  : <name>" when destroyed.
#include <string>

#include "CIM_Providers/tvx/TvxNamespace.h"

TVX_NAMESPACE_BEGIN

class tvxMethodTrace {
 public:
  explicit tvxMethodTrace(std::string methodName);
  ~tvxMethodTrace();
  tvxMethodTrace(const tvxMethodTrace&) = delete;
  tvxMethodTrace& operator=(const tvxMethodTrace&) = delete;

 private:
  void trace(const char* prefix) const;
  std::string m_methodName;
};

TVX_NAMESPACE_END
