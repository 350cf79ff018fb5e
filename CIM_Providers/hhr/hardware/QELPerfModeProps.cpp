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

// The key naming controller and mode; none when it is missing or malformed,
// since the routine would then read a controller and mode nobody asked for.
std::optional<std::string> controllerAndMode(const CIMObjectPath& path) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  const std::optional<std::string> key = firstString(keys, "PerfMode");
  if (!key) return std::nullopt;
  uint16_t controller = 0;
  uint8_t mode = 0;
  if (!access::parsePerfModeKey(*key, controller, mode)) return std::nullopt;
  return key;
}

void readMode(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  const std::optional<std::string> key = controllerAndMode(path);
  if (!key) {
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
  // The routine reads the key by its declared name; the client may have
  // written it in another case.
  CIMObjectPath asked(path.getHostName(), path.getNameSpace(), path.getClassName(),
                      {stringProperty("PerfMode", *key, true)});
  CIMMethodParam in;
  CIMMethodParam parameters;
  if (gateway->execute(asked, "GetPerformanceModeParams", in, parameters) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "rezifExecute Failure");
    return;
  }
  // The key property keeps the text the client asked with: object managers
  // build the instance's path from its key properties, and the routine's
  // reported mode ("MAX") names no controller, so two controllers' modes
  // would share one path that no get finds.
  for (uint32_t i = 0; i < parameters.getArgumentCount(); ++i) {
    CIMProperty property = parameters.getArgument(i);
    if (property.getName() == "PerfMode") property = stringProperty("PerfMode", *key, true);
    instance.addProperty(property);
  }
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
