// Regular expressions for tests (ECMAScript grammar), compiled in the test
// support library only: the standard regex engine's templates cost seconds of
// compile time in every unit that instantiates them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// One match of a pattern: where it starts, its length, and its groups
// (groups[0] is the whole match).
struct PatternMatch {
  size_t position;
  size_t length;
  std::vector<std::string> groups;
};

// The whole text matches the pattern.
bool matchesWhole(const std::string& text, const std::string& pattern);
// Some part of the text matches the pattern.
bool containsMatch(const std::string& text, const std::string& pattern);
// Every match replaced by the format ("$1" names a group).
std::string replaceMatches(const std::string& text, const std::string& pattern, const std::string& format);
// Every match, in order.
std::vector<PatternMatch> allMatches(const std::string& text, const std::string& pattern);

// The attributes of written XML as "name=value" lines, in order.
std::string attributeLines(const std::string& xml);

}  // namespace testsupport
