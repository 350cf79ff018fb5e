/*
 * Decides whether a number is an allowed write-cache policy or link rate, logging each refusal, so
 * that callers only have to turn false into their own error code.
 */
#include "CIM_Providers/access/routines/ControllerSettingValues.h"

#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

bool acceptedWriteCachePolicy(uint32_t policy) {
  if (policy <= 2) return true;
  KyvLogMsg(KYV_LOG_ERROR, "Write cache policy %u is not a global write cache policy", static_cast<unsigned>(policy));
  return false;
}

bool acceptedLinkRate(uint32_t rate) {
  if (rate == 6 || rate == 12) return true;
  KyvLogMsg(KYV_LOG_ERROR, "Link rate %u is not a SAS link rate", static_cast<unsigned>(rate));
  return false;
}

ACCESS_NAMESPACE_END
