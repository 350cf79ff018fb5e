#pragma once
// Texts of the port, PHY and endpoint classes and their associations as a
// walk over simulated controllers sees them: the machine's host name
// replaced by "HOST", an association pair written as its two ends' classes
// and ids, and reviewed golden texts (STOR_GOLDEN_OUT names a directory
// that gets the texts a run produced, for review).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kalvorintest {

inline std::string hostNormalised(std::string text) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string from = "//" + std::string(host) + "/";
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), "//HOST/");
  }
  return text;
}

// "<class> <id>" of a rendered path: its DeviceID, else its Name, else its
// InstanceID key.
inline std::string endOf(const std::string& path) {
  const size_t colon = path.find(':', path.find("//") == 0 ? path.find('/', 2) : 0);
  const size_t dot = path.find('.', colon);
  const std::string className = path.substr(colon + 1, dot - colon - 1);
  for (const char* key : {"DeviceID", "Name", "InstanceID"}) {
    for (const char* before : {".", ","}) {
      const std::string marker = std::string(before) + key + ":string=\"";
      const size_t at = path.find(marker, dot);
      if (at == std::string::npos) continue;
      const size_t from = at + marker.size();
      return className + " " + path.substr(from, path.find('"', from) - from);
    }
  }
  return className + " ?";
}

// "<antecedent end> > <dependent end>" of an association's path.
inline std::string pairOf(const std::string& associationPath) {
  const size_t first = associationPath.find(":ref=") + 5;
  const size_t second = associationPath.find(":ref=", first);
  const size_t split = associationPath.rfind(',', second);
  return endOf(associationPath.substr(first, split - first)) + " > " + endOf(associationPath.substr(second + 5));
}

inline void expectGolden(const std::string& name, const std::string& text) {
  if (const char* out = std::getenv("STOR_GOLDEN_OUT")) std::ofstream(std::string(out) + "/" + name) << text;
  std::ifstream in(std::string(WALK_GOLDEN_DIR) + "/" + name);
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, golden) << name;
}

}  // namespace kalvorintest
