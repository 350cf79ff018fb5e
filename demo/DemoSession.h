#pragma once
// What the steps of the demo share: a numbered heading per step, sizes in
// words, and a scratch system root for each simulated machine, so that
// nothing on this host (device nodes, lock files, logs) is touched.

#include <string>

#include "sim/ControllerSimulator.h"

namespace demo {

// "== <step>. <title>" after a blank line.
void heading(int step, const char* title);

// A size given in 512-byte blocks as "931.5 GB" or "64 MB".
std::string sizeText(unsigned long long blocks);

// A RAID level as an administrator reads it: "RAID 5", "RAID 6 XOR",
// "Spanned volume".
std::string levelText(int raidLevel);

// A fresh directory under TMPDIR (or /tmp) with the folders the library writes to, made
// the library's system root for the object's lifetime, then removed.
class ScratchRoot {
 public:
  explicit ScratchRoot(const char* tag);
  ~ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs `steps` with the simulated machine of `scenario` installed under a
// scratch root of its own.
template <typename Steps>
void onMachine(const char* tag, const qel::rezsim::SimScenario& scenario, Steps steps) {
  ScratchRoot root(tag);
  qel::rezsim::ControllerSimulator machine(scenario);
  machine.install();
  steps();
  machine.uninstall();
}

}  // namespace demo
