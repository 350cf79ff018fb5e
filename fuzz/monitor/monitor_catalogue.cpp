// The monitor's message catalogue with arbitrary content: every lookup with
// arguments must end and never crash, whatever phrases, cycles and
// placeholders the file holds.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/NLSParser.h"

namespace {

// The run's catalogue file, kept as plain characters so that it outlives the
// destructors that run before the exit handler.
char g_path[64];

void removeCatalogue() { unlink(g_path); }

const char* cataloguePath() {
  if (g_path[0] == '\0') {
    char pattern[] = "/tmp/monitorfuzz.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    snprintf(g_path, sizeof g_path, "%s", pattern);
    atexit(removeCatalogue);
  }
  return g_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = cataloguePath();
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return 0;
  fwrite(data, 1, size, file);
  fclose(file);

  CIM_NS::NLSParser parser(path);
  // The keys the input names at the start of its first lines, and a few fixed ones.
  std::vector<std::string> keys{"a", "key", "", "%"};
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t lineStart = 0;
  for (int line = 0; line < 4 && lineStart < text.size(); ++line) {
    const size_t end = text.find_first_of(" \t=\n", lineStart);
    keys.push_back(text.substr(lineStart, (end == std::string::npos ? text.size() : end) - lineStart));
    const size_t next = text.find('\n', lineStart);
    if (next == std::string::npos) break;
    lineStart = next + 1;
  }
  const std::vector<std::string> arguments{"{0}", "%a%", "x{", "{1}{2}"};
  for (const std::string& key : keys) {
    parser.get(key, arguments);
    parser.get(key);
    parser.get(key, std::vector<int>{-1, 2147483647});
  }
  return 0;
}
