// Runs a fuzz target over every file of the given folders or files, so that
// the seed corpus replays as an ordinary test without libFuzzer. A program
// that holds several targets takes the target's name first.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/ReplayTargets.h"

namespace {

using Entry = decltype(ReplayTarget::entry);

// Returns 1 if the file can't be opened and 0 otherwise. The target's own return value is dropped,
// so a finding shows only when the target ends the process, as with abort().
int replayFile(Entry entry, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. An empty file still reaches the target, with size 0.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  entry(bytes.data(), bytes.size());
  return 0;
}

// Returns the number of failures below the path, while count gathers the files tried across all
// calls, including those that then fail to open.
int replay(Entry entry, const std::string& path, int& count) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "no such corpus: %s\n", path.c_str());
    return 1;
  }
  if (!S_ISDIR(st.st_mode)) {
    ++count;
    return replayFile(entry, path);
  }
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return 1;
  int failures = 0;
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    // Without this skip, "." would lead the recursion back into the same folder again and again.
    if (name == "." || name == "..") continue;
    failures += replay(entry, path + "/" + name, count);
  }
  closedir(dir);
  return failures;
}

const ReplayTarget* findTarget(const char* name) {
  for (size_t i = 0; i < kReplayTargetCount; ++i) {
    if (std::strcmp(kReplayTargets[i].name, name) == 0) return &kReplayTargets[i];
  }
  return nullptr;
}

void listTargets() {
  std::fprintf(stderr, "this program replays:");
  for (size_t i = 0; i < kReplayTargetCount; ++i) std::fprintf(stderr, " %s", kReplayTargets[i].name);
  std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
  // With a single target no name is expected, so argv[1] is already a corpus path.
  const ReplayTarget* target = &kReplayTargets[0];
  int first = 1;
  if (kReplayTargetCount > 1) {
    if (argc < 2) {
      std::fprintf(stderr, "usage: %s <target> <corpus>...\n", argv[0]);
      listTargets();
      return 2;
    }
    target = findTarget(argv[1]);
    if (target == nullptr) {
      std::fprintf(stderr, "unknown fuzz target '%s'\n", argv[1]);
      listTargets();
      return 2;
    }
    first = 2;
  }
  int failures = 0;
  int count = 0;
  for (int i = first; i < argc; ++i) failures += replay(target->entry, argv[i], count);
  std::printf("%s: replayed %d inputs\n", target->name, count);
  // Folded to 0 or 1 because an exit status keeps just its low eight bits: 256 failures returned
  // directly would read as success.
  return failures == 0 ? 0 : 1;
}
