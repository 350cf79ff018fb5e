#pragma once
// A simulated machine of the benchmark kind with a RAID library whose tree
// is built over it, under a scratch root of the storage library's own paths.
// Its unit is compiled in the library's seam namespace, so that a program
// built over the providers' framework (whose seams have their own namespace)
// can use it.

#include <cstdint>
#include <memory>
#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class StorLibPlugin;
STOR_NAMESPACE_END

namespace benchsupport {

class SimulatedMachine {
 public:
  // extraFeatures: supplement feature bits every controller reports besides
  // those of the machine's kind.
  SimulatedMachine(uint32_t controllers, uint32_t drivesPerController, uint32_t extraFeatures = 0);
  ~SimulatedMachine();
  SimulatedMachine(const SimulatedMachine&) = delete;
  SimulatedMachine& operator=(const SimulatedMachine&) = delete;

  STORLIB_NS::StorLibPlugin& library();
  // The library's rebuild of its configuration tree from the controllers.
  void rebuildTree();
  // The commands (FIBs) the controllers received so far.
  uint64_t commandsSent() const;
  // The scratch root, for the paths of other modules.
  const std::string& root() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace benchsupport
