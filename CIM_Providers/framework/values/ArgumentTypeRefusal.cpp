#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

#include <algorithm>
#include <cstring>

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Plain data: a thread-local with a destructor would run it at every
// thread's end, also on the object manager's threads, after the thread's
// last call into the module. The names are the routines' own argument names.
struct NotedRefusal {
  bool noted;
  char name[128];
  Primitive_DataType expected;
  Primitive_DataType given;
};
thread_local NotedRefusal noted{};

}  // namespace

void clearArgumentTypeRefusal() { noted.noted = false; }

void noteArgumentTypeRefusal(const std::string& name, Primitive_DataType expected, Primitive_DataType given) {
  if (noted.noted) return;
  noted.noted = true;
  const size_t length = std::min(name.size(), sizeof(noted.name) - 1);
  std::memcpy(noted.name, name.data(), length);
  noted.name[length] = '\0';
  noted.expected = expected;
  noted.given = given;
}

std::optional<ArgumentTypeRefusal> argumentTypeRefusal() {
  if (!noted.noted) return std::nullopt;
  return ArgumentTypeRefusal{noted.name, noted.expected, noted.given};
}

std::string cimTypeWord(Primitive_DataType type) {
  static const char* const kWords[] = {"boolean",   "boolean[]",   "",       "",         "datetime", "",
                                       "",          "",            "",       "",         "sint16",   "sint16[]",
                                       "sint32",    "sint32[]",    "sint64", "sint64[]", "sint8",    "sint8[]",
                                       "string",    "string[]",    "uint16", "uint16[]", "uint32",   "uint32[]",
                                       "uint64",    "uint64[]",    "uint8",  "uint8[]",  "reference", "reference[]",
                                       "instance",  "instance[]"};
  if (type >= sizeof(kWords) / sizeof(kWords[0]) || kWords[type][0] == '\0') return "another type";
  return kWords[type];
}

CIM_FWF_NAMESPACE_END
