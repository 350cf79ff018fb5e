/*
 * Wraps the properties of one event in a CIM instance and passes it to the framework for delivery.
 * The same properties serve twice: as the key bindings of the object path, and, read back from
 * that path by name, as the properties of the instance. Without a framework or without properties
 * the event is logged and dropped.
 */
#include "CIM_Providers/tvx/events/TVX_CIMIndication.h"

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"

TVX_NAMESPACE_BEGIN

namespace {
constexpr const char* kClassName = "TVX_CIMIndication";
constexpr const char* kNamespace = "root/PG_InterOp";
constexpr const char* kPropertyOrder[] = {"eventTime", "eventCode", "eventType", "eventDesc", "Id", "ActionId"};
}  // namespace

void TVX_CIMIndication::getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>& objects) {
  objects.push_back(CIMInstance());
}

bool TVX_CIMIndication::getKeysFromEventKeys(const std::vector<CIMProperty>& keys, std::vector<CIMProperty>& out) {
  out = keys;
  return true;
}

void TVX_CIMIndication::EventNotify(std::string, std::vector<CIMProperty>& keys) {
  KyvTrace("Enter TVX_CIMIndication :: EventNotify()");
  char host[256] = {0};
  KyvGetHostName(host, sizeof host);
  // Keeps the name terminated even if the call fills the whole buffer.
  host[sizeof host - 1] = '\0';
  if (FrameworkFacade::getInstance() == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "Framework Facade not available");
    KyvTrace("Exit TVX_CIMIndication :: EventNotify()");
    return;
  }
  if (keys.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "ViewClass Key corrupted");
    KyvTrace("Exit TVX_CIMIndication :: EventNotify()");
    return;
  }
  std::vector<CIMProperty> bindings;
  getKeysFromEventKeys(keys, bindings);
  const CIMObjectPath path(host, kNamespace, kClassName, bindings);
  CIMInstance indication(kClassName);
  indication.setPath(path);
  // The fixed name list, not the order of the caller's vector, decides the property order.
  for (const char* name : kPropertyOrder) indication.addProperty(path.getKey(name));
  // A failed delivery is only logged; the caller gets no result and nothing is sent again.
  if (FrameworkFacade::notify(indication)) {
    KyvLogMsg(KYV_LOG_DEBUG, "Successfully Delivered Indication of classname = %s", kClassName);
  } else {
    KyvLogMsg(KYV_LOG_ERROR, "Failed To Deliver Indication of classname = %s", kClassName);
  }
  KyvTrace("Exit TVX_CIMIndication :: EventNotify()");
}

TVX_NAMESPACE_END
