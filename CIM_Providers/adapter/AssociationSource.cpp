#include "CIM_Providers/adapter/AssociationSource.h"

#include <utility>

#include "CIM_Providers/adapter/MethodTarget.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_ADAPTER_NAMESPACE_BEGIN

bool AssociationSource::namesAnInstance() {
  if (named_) return *named_;
  named_ = true;
  if (facade_.getPlugIn(source_.getClassName()) == nullptr) return true;
  std::optional<fwf::CIMObjectPath> own = namedInstancePath(facade_, source_);
  if (!own) {
    KyvLogMsg(KYV_LOG_INFO, "No instance of %s has the keys of the association request's source",
              source_.getClassName().c_str());
    named_ = false;
    return false;
  }
  source_ = std::move(*own);
  return true;
}

CIM_ADAPTER_NAMESPACE_END
