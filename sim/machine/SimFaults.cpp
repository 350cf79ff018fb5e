/*
 * Picks the oldest added fault that fits a request, with 0 or negative fields matching any value.
 */
#include "sim/machine/SimFaults.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

bool SimFaults::take(SimFault::Kind kind, unsigned long request, int fibCommand, int ctCode, uint32_t& value) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->kind != kind) continue;
    if (it->request != 0 && it->request != request) continue;
    if (it->fibCommand >= 0 && it->fibCommand != fibCommand) continue;
    if (it->ctCode >= 0 && it->ctCode != ctCode) continue;
    value = it->value;
    // The value is copied out first because erase invalidates the iterator. Only positive counts
    // run down; others stay until cleared.
    if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
    return true;
  }
  return false;
}

}  // namespace rezsim
STOR_NAMESPACE_END
