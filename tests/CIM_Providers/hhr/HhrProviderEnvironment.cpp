/*
 * Keeps one provider for the whole test process in a function-local static. The first call to
 * startedProvider builds it, and the root and start-log accessors go through that call, so they
 * can trigger the start too. A global test environment cleans it up after the last test.
 */
#include <unistd.h>

#include <memory>

#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {

namespace {

struct Started {
  std::unique_ptr<testsupport::TempDir> root;
  std::unique_ptr<HhrProvider> provider;
  std::string startLog;
};

Started& started() {
  static Started the;
  return the;
}

class ProviderEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Started& s = started();
    if (s.provider == nullptr) return;
    s.provider->cleanUpEveryMI(s.provider->broker);
    s.provider.reset();
  }
};

// The comma expression registers the environment during static initialisation; googletest takes
// ownership of it.
const bool kEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new ProviderEnvironment()), true);

}  // namespace

HhrProvider& startedProvider(uint32_t firstFill) {
  Started& s = started();
  // Once started, a different firstFill is ignored.
  if (s.provider != nullptr) return *s.provider;
  s.root.reset(makeRoot());
  s.provider = std::make_unique<HhrProvider>(*s.root);
  // Must follow construction, which resets the doubles, and precede createAll.
  s.provider->setFirstFill(firstFill);
  s.provider->createAll(s.provider->host);
  // Copied now because each HhrTest SetUp empties the log file.
  s.startLog = readFile(s.root->file("var/log/SMIS.txt"));
  return *s.provider;
}

bool providerStarted() { return started().provider != nullptr; }

const std::string& providerStartLog() {
  startedProvider();
  return started().startLog;
}

std::string localHost() {
  char name[256] = {0};
  // The last byte stays zero, so a truncated name is still terminated.
  gethostname(name, sizeof(name) - 1);
  return name;
}

std::string normalised(const std::vector<std::string>& lines) {
  const std::string from = "//" + localHost() + "/";
  std::string out;
  for (std::string line : lines) {
    for (size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
      line.replace(at, from.size(), "//HOST/");
    }
    out += line + "\n";
  }
  return out;
}

std::string golden(const std::string& name) { return readFile(std::string(HHR_GOLDEN_DIR) + "/" + name); }

const testsupport::TempDir& providerRoot() {
  startedProvider();
  return *started().root;
}

}  // namespace hhrtest
