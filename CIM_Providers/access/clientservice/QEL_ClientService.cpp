/*
 * Serves the client service class: its methods, its key and other properties, and its one
 * instance. Method calls are checked against a fixed list of names, and the configuration and user
 * verification ones are handed to the gateway, whose failure codes are mostly folded into one. The
 * properties are put together afresh on each call from constants and the current host facts,
 * without looking at the instance passed in.
 */
#include "CIM_Providers/access/clientservice/QEL_ClientService.h"

#include <cstring>

#include "CIM_Providers/access/clientservice/ClientServiceHostFacts.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/DeclaredName.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

using CIM_NS::access::QelREZInterface;

constexpr const char kClassName[] = "QEL_ClientService";
constexpr const char kLoopback[] = "127.0.0";
constexpr uint32_t kNoGateway = 5;
constexpr uint32_t kPassedOnFirst = 24;
constexpr uint32_t kPassedOnLast = 25;

CIMProperty text(const char* name, const std::string& value, bool isKey) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}

// The host name, or false when it cannot be read.
bool hostName(std::string& name) {
  char buffer[256] = {0};
  if (access::clientServiceHostFacts().hostName(buffer, sizeof buffer) != KYV_SUCCESS) return false;
  // The bounded length keeps the read inside the buffer even if the host name fills it without a
  // terminator.
  name.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

// The first address that is not a loopback one, trimmed; empty when none.
// The walk never passes the list's eight entries nor an entry's bytes,
// whatever count the list carries.
std::string firstAddress() {
  KyvIPAddressList list;
  memset(&list, 0, sizeof list);
  if (access::clientServiceHostFacts().addresses(&list) != KYV_SUCCESS) return std::string();
  const unsigned count = list.count < KYV_MAX_IP_ADDRESSES ? list.count : KYV_MAX_IP_ADDRESSES;
  for (unsigned i = 0; i < count; ++i) {
    // The extra zero byte ends the text even when an address fills its whole entry, so strstr and
    // the log can treat it as a string.
    char entry[KYV_IP_ADDRESS_TEXT + 1] = {0};
    memcpy(entry, list.address[i], KYV_IP_ADDRESS_TEXT);
    if (strstr(entry, kLoopback) != nullptr) {
      KyvLogMsg(KYV_LOG_DEBUG, "Ip Address %s %s", entry, kLoopback);
      continue;
    }
    CommonFunctions::trim(entry);
    return entry;
  }
  return std::string();
}

uint32_t failed(const std::string& methodName, const CIMObjectPath& path) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: Method %s failed on %s.", "invokeMethod", methodName.c_str(),
            path.getClassName().c_str());
  return access::REZIF_FAIL;
}

}  // namespace

uint32_t QEL_ClientService::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                         const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering QEL_ClientService::invokeMethod()");
  KyvLogMsg(KYV_LOG_INFO, "%s :: Method %s .", "invokeMethod", methodName.c_str());
  QelREZInterface* gateway = QelREZInterface::getInstance();
  // Checked before the name is looked at, so without a gateway even a name this class does not
  // serve gets 5.
  if (gateway == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: Method %s failed on %s, could not retrieve cachepointer.", "invokeMethod",
              methodName.c_str(), path.getClassName().c_str());
    return kNoGateway;
  }
  static const char* const kServed[] = {"SaveConfig", "VerifyUser", "RestoreConfig", "GetXmlConfig",
                                        "IsUserRoleAdmin"};
  const char* declared = declaredName(kServed, methodName);
  // A name this class does not serve runs nothing and is not reported done.
  if (declared == nullptr) return access::REZIF_NOT_IMPL;
  // The gateway gets the name declaredName returned, while the log lines keep the caller's text.
  const std::string name(declared);
  const bool passesOnCodes = name == "SaveConfig" || name == "VerifyUser";
  if (passesOnCodes || name == "RestoreConfig" || name == "GetXmlConfig") {
    const uint32_t result = gateway->execute(path, name, in, out);
    if (result == access::REZIF_SUCCESS) {
      KyvTrace("Exiting QEL_ClientService::invokeMethod()");
      return result;
    }
    // For SaveConfig and VerifyUser the codes 24 and 25 reach the caller unchanged and without an
    // error line. A 24 from RestoreConfig, or a 23 from VerifyUser, is logged and becomes
    // REZIF_FAIL.
    if (passesOnCodes && (result == kPassedOnFirst || result == kPassedOnLast)) return result;
    return failed(methodName, path);
  }
  out.addArgument(text("Role", "Administrator", false));
  return access::REZIF_SUCCESS;
}

void QEL_ClientService::getKeyAttributes(CIMInstance&, std::vector<CIMProperty>& keys) {
  std::string host;
  // An unreadable host name leaves SystemName out, and the other three keys are still given.
  if (hostName(host)) keys.push_back(text("SystemName", host, true));
  keys.push_back(text("Name", kClassName, true));
  keys.push_back(text("CreationClassName", kClassName, true));
  keys.push_back(text("SystemCreationClassName", "QEL_ControllerComputerSystem", true));
}

void QEL_ClientService::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>& others) {
  std::string host;
  if (hostName(host)) others.push_back(text("HostName", host, false));
  // Added even when no address was found, then with an empty text, whereas HostName is left out
  // when it cannot be read.
  others.push_back(text("IPAddress", firstAddress(), false));
}

void QEL_ClientService::getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>& objects) {
  // One empty instance is enough to make the service appear once, as the attribute functions take
  // nothing from it.
  objects.emplace_back();
}

CIM_FWF_NAMESPACE_END
