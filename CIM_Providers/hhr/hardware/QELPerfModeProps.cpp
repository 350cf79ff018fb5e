#include "CIM_Providers/hhr/hardware/QELPerfModeProps.h"

#include <optional>
#include <string>

#include "CIM_Providers/access/routines/FeatureRoutines.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kTrace = "QEL_PerfModeProps :: getCIMInstance";

// Without a well-formed key the routine would read a controller and mode
// nobody asked for.
bool namesControllerAndMode(const CIMObjectPath& path) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  const std::optional<std::string> key = firstString(keys, "PerfMode");
  if (!key) return false;
  uint16_t controller = 0;
  uint8_t mode = 0;
  return access::parsePerfModeKey(*key, controller, mode);
}

void readMode(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  if (!namesControllerAndMode(path)) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: no controller and mode in %s", "getCIMInstance", path.toString().c_str());
    return;
  }
  CIMInstance instance;
  instance.setPath(path);
  StorageGateway* gateway = StorageSide::gateway();
  if (gateway == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "rezintPtr Failure");
    return;
  }
  CIMMethodParam in;
  CIMMethodParam parameters;
  if (gateway->execute(path, "GetPerformanceModeParams", in, parameters) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "rezifExecute Failure");
    return;
  }
  for (uint32_t i = 0; i < parameters.getArgumentCount(); ++i) instance.addProperty(parameters.getArgument(i));
  out.push_back(instance);
}

}  // namespace

void QELPerfModeProps::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  KyvLogMsg(KYV_LOG_DEBUG, kTrace);
  try {
    readMode(path, out);
  } catch (CIMException& e) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s", "getCIMInstance", e.getErrMessage().c_str());
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
  KyvLogMsg(KYV_LOG_DEBUG, kTrace);
}

HHR_NAMESPACE_END
