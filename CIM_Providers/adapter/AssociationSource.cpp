/*
 * Decides once per request whether its source may be used, testing class, then namespace, then
 * keys, so instances are looked up only after the cheaper tests pass.
 */
#include "CIM_Providers/adapter/AssociationSource.h"

#include <utility>

#include "CIM_Providers/adapter/MethodTarget.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_ADAPTER_NAMESPACE_BEGIN

bool AssociationSource::namesAnInstance() {
  if (named_) return *named_;
  named_ = true;
  if (facade_.getPlugIn(source_.getClassName()) == nullptr) return true;
  fwf::PluginsManager* registry = fwf::PluginsManager::getInstance();
  // A missing registry is refused like an unserved namespace.
  if (registry == nullptr || !registry->servesClassIn(source_.getClassName(), source_.getNameSpace())) {
    KyvLogMsg(KYV_LOG_INFO, "The association request's source %s is in %s, where the provider does not serve its class",
              source_.getClassName().c_str(), source_.getNameSpace().c_str());
    named_ = false;
    return false;
  }
  std::optional<fwf::CIMObjectPath> own = namedInstancePath(facade_, source_);
  if (!own) {
    KyvLogMsg(KYV_LOG_INFO, "No instance of %s has the keys of the association request's source",
              source_.getClassName().c_str());
    named_ = false;
    return false;
  }
  // source_ refers to the caller's path, so this assignment changes the request's path itself;
  // namedInstancePath has finished reading it by now.
  source_ = std::move(*own);
  return true;
}

CIM_ADAPTER_NAMESPACE_END
