#pragma once
// A property's value text in an instance as the test object manager renders
// it ("Class.keys{Name:type=value,...}").
#include <string>

namespace kalvorintest {

// Without the quotes of a string or the bracket of a list (its first
// value); empty when the instance lacks the property.
inline std::string field(const std::string& instance, const std::string& property) {
  const size_t brace = instance.find('{');
  size_t at = instance.find("{" + property + ":", brace);
  if (at == std::string::npos) at = instance.find("," + property + ":", brace);
  if (at == std::string::npos) return std::string();
  size_t from = instance.find('=', at) + 1;
  if (instance[from] == '[') ++from;
  if (instance[from] == '"') return instance.substr(from + 1, instance.find('"', from + 1) - from - 1);
  size_t to = from;
  while (to < instance.size() && instance[to] != ',' && instance[to] != '}' && instance[to] != ']') ++to;
  return instance.substr(from, to - from);
}

}  // namespace kalvorintest
