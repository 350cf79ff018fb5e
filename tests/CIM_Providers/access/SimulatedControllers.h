#pragma once
// Simulated controllers under a temporary root of the storage library (its
// own path and clock seams, which this program's framework build does not
// reach), with a RAID library object whose live tree is built over them.

#include <memory>
#include <string>

#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {
class ControllerSimulator;
}
STOR_NAMESPACE_END

namespace accesstest {

class SimulatedControllers {
 public:
  explicit SimulatedControllers(const STORLIB_NS::rezsim::SimScenario& scenario);
  ~SimulatedControllers();
  SimulatedControllers(const SimulatedControllers&) = delete;
  SimulatedControllers& operator=(const SimulatedControllers&) = delete;

  STORLIB_NS::QelLib& library();
  // The simulated controllers themselves, for tests that change them.
  STORLIB_NS::rezsim::ControllerSimulator& simulator();
  // The storage library's error log, for failure messages.
  std::string errorLog() const;
  // A fixed path under the storage library's root (the provider's framework
  // has a root of its own in these programs).
  std::string libraryPath(const std::string& fixedPath) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace accesstest
