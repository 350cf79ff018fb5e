/*
 * Matches, searches and replaces text by patterns given as strings, and turns the results into
 * plain strings and offsets that callers can keep. The functions fetch their regex from one cache
 * guarded by a mutex, and the matching itself runs outside the lock. A malformed pattern throws
 * std::regex_error and leaves no entry.
 */
#include "support/TextPattern.h"

#include <map>
#include <mutex>
#include <regex>

namespace testsupport {
namespace {

// Each pattern is compiled once; tests match the same few patterns many times.
const std::regex& compiled(const std::string& pattern) {
  static std::mutex lock;
  // References into a std::map survive later insertions, so the one returned stays valid after the
  // lock is released.
  static std::map<std::string, std::regex> patterns;
  std::lock_guard<std::mutex> guard(lock);
  auto found = patterns.find(pattern);
  if (found == patterns.end()) found = patterns.emplace(pattern, std::regex(pattern)).first;
  return found->second;
}

}  // namespace

bool matchesWhole(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, compiled(pattern));
}

bool containsMatch(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, compiled(pattern));
}

std::string replaceMatches(const std::string& text, const std::string& pattern, const std::string& format) {
  return std::regex_replace(text, compiled(pattern), format);
}

std::vector<PatternMatch> allMatches(const std::string& text, const std::string& pattern) {
  std::vector<PatternMatch> matches;
  for (std::sregex_iterator at(text.begin(), text.end(), compiled(pattern)), end; at != end; ++at) {
    PatternMatch match{static_cast<size_t>(at->position(0)), static_cast<size_t>(at->length(0)), {}};
    for (const auto& group : *at) match.groups.push_back(group.str());
    matches.push_back(std::move(match));
  }
  return matches;
}

std::string attributeLines(const std::string& xml) {
  std::string out;
  // The text id="5" n="" gives the lines id=5 and n=, and escaped characters stay as written.
  for (const PatternMatch& attribute : allMatches(xml, "(\\w+)=\"([^\"]*)\"")) {
    out += attribute.groups[1] + "=" + attribute.groups[2] + "\n";
  }
  return out;
}

}  // namespace testsupport
