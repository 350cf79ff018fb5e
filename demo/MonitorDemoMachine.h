#pragma once
// The lab machine the monitor demo watches: simulated controllers behind the
// storage library, under the library's own system root. Its unit is compiled
// with the library's seams (not the provider framework's), so this header
// names neither.

#include <memory>
#include <string>

namespace demo {

class MonitorDemoMachine {
 public:
  // The library's root becomes `root` for the object's lifetime.
  explicit MonitorDemoMachine(const std::string& root);
  ~MonitorDemoMachine();
  MonitorDemoMachine(const MonitorDemoMachine&) = delete;
  MonitorDemoMachine& operator=(const MonitorDemoMachine&) = delete;

  // The controller fails the drive and reports it.
  void failDrive(int controller, int drive);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace demo
