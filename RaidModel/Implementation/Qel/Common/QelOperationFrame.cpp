/*
 * Gates an operation on one controller feature: a feature value of 0 records the refusal in ret
 * and returns false.
 */
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"

#include "RaidModel/Interface/Adapter/Adapter.h"

STOR_NAMESPACE_BEGIN

bool qelFeatureSupported(Adapter& adapter, FeatureEnum feature, Ret& ret, const char* featureText) {
  if (adapter.getFeature(feature) != 0) return true;
  QEL_NOT_SUPPORTED(ret, featureText);
  return false;
}

STOR_NAMESPACE_END
