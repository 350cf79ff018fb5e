// Controllers taken away and given back between library calls, as a
// hot-removed and re-added controller looks to the host: its device node no
// longer opens, and descriptors that were open before get no answers.
#include "sim/ControllerSimulator.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

void ControllerSimulator::removeController(int index) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (index < 0 || index >= controllerCount()) return;
  removed_.resize(controllers_.size(), false);
  removed_[static_cast<size_t>(index)] = true;
}

void ControllerSimulator::restoreController(int index) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= removed_.size()) return;
  removed_[static_cast<size_t>(index)] = false;
}

bool ControllerSimulator::isRemoved(int index) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return index >= 0 && static_cast<size_t>(index) < removed_.size() && removed_[static_cast<size_t>(index)];
}

}  // namespace rezsim
STOR_NAMESPACE_END
