#pragma once
// The provider framework's text form of an object path, for tests that load
// the provider itself through the object manager: a path of string keys
// written with the framework's writer and read back with its reader. Only
// standard types cross this header, so a test need not be compiled as part
// of the framework's build.

#include <string>
#include <utility>
#include <vector>

namespace kalvorintest {

using StringKeys = std::vector<std::pair<std::string, std::string>>;

struct PathText {
  std::string text;            // as the framework writes the path
  bool readsBackEqual = false; // the text read back equals the path
  std::string className;       // of the path read back
  StringKeys keys;             // of the path read back, in its order
};

PathText writeAndReadBack(const std::string& host, const std::string& nameSpace, const std::string& className,
                          const StringKeys& keys);

}  // namespace kalvorintest
