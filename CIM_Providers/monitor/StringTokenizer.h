#pragma once
// StringTokenizer: splits a text at every occurrence of a delimiter text
// (matched whole, not as a set of characters), dropping empty tokens.

#include <deque>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

class StringTokenizer {
 public:
  StringTokenizer(const std::string& text, const std::string& delimiter);

  // Removes and returns the first remaining token; the empty text when none is left.
  std::string nextToken();
  bool hasMoreTokens() const { return !tokens.empty(); }
  int countTokens() const { return static_cast<int>(tokens.size()); }

 private:
  void construct();

  std::string text;
  std::string delimiter;
  std::deque<std::string> tokens;
};

CIM_NAMESPACE_END
