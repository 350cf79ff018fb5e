/*
 * Builds method arguments the way a client would send them and picks values back out of what a
 * routine appended. The builders pair each value with its matching CIM type, and argumentsOf packs
 * them, in order, into the parameter list for a call. After the call, outNames shows which
 * arguments came back and in what order, while the other readers look one up by name.
 */
#pragma once
// In-arguments as a client sends them and readers of the out-arguments a
// routine appended, for the routine tests.

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMMethodParam.h"

namespace accesstest {

using namespace CIM_NS::fwf;

inline CIMProperty textIn(const char* name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false);
}
// The first flag marks the value as an array and must agree with the array type given to the
// property.
inline CIMProperty textsIn(const char* name, const std::vector<std::string>& values) {
  return CIMProperty(name, CIMValue<std::string>(values, true, false), false, PDT_STRING_ARRAY, false);
}
inline CIMProperty uint32In(const char* name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}
inline CIMProperty uint16In(const char* name, unsigned short value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}
inline CIMProperty boolIn(const char* name, bool value) {
  return CIMProperty(name, CIMValue<bool>(value, false, false), false, PDT_BOOLEAN, false);
}
// Each character becomes one element and no terminator is added: "ab" gives {97, 98}.
inline CIMProperty sint8sIn(const char* name, const std::string& text) {
  std::vector<signed char> values(text.begin(), text.end());
  return CIMProperty(name, CIMValue<signed char>(values, true, false), false, PDT_SINT8_ARRAY, false);
}

inline CIMMethodParam argumentsOf(const std::vector<CIMProperty>& arguments) {
  CIMMethodParam in;
  for (const CIMProperty& argument : arguments) in.addArgument(argument);
  return in;
}

inline std::vector<std::string> outNames(const CIMMethodParam& out) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < out.getArgumentCount(); ++i) names.push_back(out.getArgument(i).getName());
  return names;
}

// The out-argument of that name (an empty property when there is none).
inline CIMProperty outArgument(const CIMMethodParam& out, const std::string& name) {
  // The first argument of the name wins, and the comparison is exact, including case.
  for (uint32_t i = 0; i < out.getArgumentCount(); ++i) {
    if (out.getArgument(i).getName() == name) return out.getArgument(i);
  }
  return CIMProperty();
}
inline std::vector<std::string> outTexts(const CIMMethodParam& out, const std::string& name) {
  return outArgument(out, name).stringValue().m_data;
}
// An absent argument and an empty text both read as "", so use outNames where the difference
// matters.
inline std::string outText(const CIMMethodParam& out, const std::string& name) {
  const std::vector<std::string> texts = outTexts(out, name);
  return texts.empty() ? std::string() : texts.front();
}
inline std::vector<unsigned int> outUint32s(const CIMMethodParam& out, const std::string& name) {
  return outArgument(out, name).uint32Value().m_data;
}

}  // namespace accesstest
