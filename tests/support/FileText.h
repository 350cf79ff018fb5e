// The whole text of a file, read in one piece; empty when it cannot be read.
// Tests read the growing error log around many calls, and reading it
// character by character costs much under the sanitizers.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
