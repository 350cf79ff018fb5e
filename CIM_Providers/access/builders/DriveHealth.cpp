// A drive's state as CIM OperationalStatus and HealthState.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr int kHighestKnownState = 10;
// Ready, online, spare, rebuilding, partitioned, copy-back and raw.
constexpr unsigned kWorkingStates = (1u << 0) | (1u << 1) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 9) | (1u << 10);
// Dead, empty and unsupported.
constexpr unsigned kFailedStates = (1u << 2) | (1u << 7) | (1u << 8);

}  // namespace

void getPhysicalDriveOperationalHealthState(STORLIB_NS::EnumPhysicalDeviceState state, _CimOperationalStatus& status,
                                            _CimHealthState& health) {
  const int value = static_cast<int>(state);
  if (value < 0 || value > kHighestKnownState) {
    status = CIM_OPSTATUS_UNKNOWN;
    health = CIM_HEALTH_UNKNOWN;
    return;
  }
  const unsigned bit = 1u << value;
  if ((bit & kWorkingStates) != 0) {
    status = CIM_OPSTATUS_OK;
    health = CIM_HEALTH_OK;
  } else if ((bit & kFailedStates) != 0) {
    status = CIM_OPSTATUS_ERROR;
    health = CIM_HEALTH_CRITICAL_FAILURE;
  } else {
    status = CIM_OPSTATUS_UNKNOWN;  // standby
    health = CIM_HEALTH_UNKNOWN;
  }
}

ACCESS_NAMESPACE_END
