/*
 * Splits the whole text during construction and queues the pieces, so nextToken() only takes from
 * the front: "a,,b" with "," yields "a", then "b".
 */
#include "CIM_Providers/monitor/StringTokenizer.h"

CIM_NAMESPACE_BEGIN

StringTokenizer::StringTokenizer(const std::string& textIn, const std::string& delimiterIn)
    : text(textIn), delimiter(delimiterIn) {
  construct();
}

void StringTokenizer::construct() {
  // An empty delimiter would be found at position 0 each time and the loop would never shorten the
  // text.
  if (text.empty() || delimiter.empty()) return;
  while (!text.empty()) {
    const size_t found = text.find(delimiter);
    const std::string token = text.substr(0, found);
    text = found == std::string::npos ? std::string() : text.substr(found + delimiter.size());
    if (!token.empty()) tokens.push_back(token);
  }
}

std::string StringTokenizer::nextToken() {
  if (tokens.empty()) return std::string();
  std::string token = tokens.front();
  tokens.pop_front();
  return token;
}

CIM_NAMESPACE_END
