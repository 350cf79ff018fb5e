#pragma once
// Reading a property out of an instance as the test object manager renders
// it ("Class{Name:type=value,...}"), for the demo's one-line summaries.
#include <cstdlib>
#include <string>

namespace demo {

// The number after `label` ("Name:uint32="), 0 when absent.
inline unsigned long numberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + label.size(), nullptr, 10);
}

// A string property's value, empty when absent.
inline std::string textOf(const std::string& text, const std::string& name) {
  const std::string label = "," + name + ":string=\"";
  size_t at = text.find(label);
  if (at == std::string::npos) at = text.find("{" + label.substr(1));
  if (at == std::string::npos) return "";
  const size_t start = text.find('"', at) + 1;
  return text.substr(start, text.find('"', start) - start);
}

}  // namespace demo
