#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

thread_local std::optional<ArgumentTypeRefusal> noted;

}  // namespace

void clearArgumentTypeRefusal() { noted.reset(); }

void noteArgumentTypeRefusal(const std::string& name, Primitive_DataType expected, Primitive_DataType given) {
  if (!noted) noted = ArgumentTypeRefusal{name, expected, given};
}

std::optional<ArgumentTypeRefusal> argumentTypeRefusal() { return noted; }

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
