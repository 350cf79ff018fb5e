// The controller object's view of the SSD cache's features: which RAID
// levels and options the cache supports and the largest size it may reach.

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "rezapi/exports/settings/RezVandrellPool.h"

STOR_NAMESPACE_BEGIN

namespace {

// Bits of the features record's first two bytes.
struct FeatureBit {
  FeatureEnum feature;
  unsigned int byte;
  unsigned int bit;
};
constexpr FeatureBit kFeatureBits[] = {
    {featQV3RaidSV, 0, 0},          {featQV3Raid0, 0, 1},          {featQV3Raid1, 0, 2},
    {featQV3Raid1E, 0, 3},          {featQV3Raid5, 0, 4},          {featQV3ForceOnline, 1, 5},
    {featQV3PowerManagement, 1, 4},
};

}  // namespace

void QelAdapter::readVandrellFeatures() {
  VandrellFeatures record{};
  // A controller that cannot answer leaves the per-level flags as cleared
  // and the capacity as the general information gave it.
  if (RezGetVandrellFeatures(hAdapter, &record) != REZ_STS_SUCCESS) return;
  for (const FeatureBit& f : kFeatureBits) {
    const uint32_t byte = (record.flags >> (8 * f.byte)) & 0xFFu;
    if ((byte >> f.bit) & 1u) setFeature(f.feature, 1);
  }
  vandrellCapacity = record.maxSize;
}

Ret QelAdapter::getVandrellMaxSize(unsigned long long* size) {
  return qelRunOperation("QelAdapter::getVandrellMaxSize()", [&](Ret& ret) {
    if (!qelFeatureSupported(*this, featQV3Supported, ret, "Vandrell 3.0 is not supported by this controller")) return;
    qelWithWriteHandle(this, ret, [&](void* handle) {
      VandrellFeatures record{};
      if (!QEL_CALL_SUCCEEDED(ret, "RezGetVandrellFeatures()", RezGetVandrellFeatures(handle, &record))) return;
      if (size != nullptr) *size = record.maxSize;
    });
  });
}

STOR_NAMESPACE_END
