// The RAID provider's own adapter operations: its start (the object
// manager's interop namespace, the framework, the indication callback, and
// the registered-profile paths read from its own profile class), its
// teardown, and its refusal of deletes.
#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/kalvorin/InteropNamespaceProbe.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/InteropNamespace.h"

// Brings the adapter's framework side up and down, refuses deletes and keeps the paths of two
// registered profiles in globals. The start runs in a fixed order: interop namespace, facade, then
// the profile lookup, which uses both of them. It reports success when the facade started and the
// profiles were found.
CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMValue;
using fwf::FrameworkFacade;

// Both paths are default-made until initializeSMISProfileRegObjPaths succeeds, and are then set
// together; a failed lookup leaves them untouched.
CIMObjectPath g_cimPGSMIS5RegProfObjPath;
CIMObjectPath g_cimPGServer5RegProfObjPath;

bool CMPIAdapter::initialize() {
  KyvTrace("Entering CMPIAdapter initialize()");
  // Settled first: every profile reference names it.
  settleInteropNamespace(getBroker(), getContext());
  // Asked before the facade is fetched, so a start that the end has overtaken does not set the
  // framework going.
  if (startOverTakenByTheEnd()) return false;
  bool result = false;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to create FrameworkFacade instance");
  } else {
    result = startFacade(*facade);
  }
  // Runs even when startFacade has returned false; its own failure makes the start fail whatever
  // result holds.
  if (!initializeSMISProfileRegObjPaths()) return false;
  KyvTrace("Exiting CMPIAdapter initialize()");
  return result;
}

void CMPIAdapter::stopOwnThreads() {
  // Takes the facade through existingInstance and does nothing when that gives null.
  if (FrameworkFacade* facade = FrameworkFacade::existingInstance()) facade->stopStorageSide();
}

CMPIAdapter::~CMPIAdapter() {
  KyvTrace("Entering CMPIAdapter::~CMPIAdapter()");
  // The threads go first, so that they no longer run while the facade is torn down.
  stopThreads();
  tearDownFacade();
  KyvTrace("Exiting CMPIAdapter::~CMPIAdapter()");
}

// Deleting instances is not offered: the request is refused rather than
// reported as done.
void CMPIAdapter::DeleteInstance(CMPIInstanceMI*, const CMPIContext*, const CMPIResult*, const CMPIObjectPath*,
                                 const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::DeleteInstance");
  KyvTrace("CMPIAdapter::DeleteInstance :- This method is not supported right now");
  setRequestStatus(status, broker, CMPI_RC_ERR_NOT_SUPPORTED,
                   "CMPIAdapter::DeleteInstance :- This method is not supported right now");
  KyvTrace("Exiting CMPIAdapter::DeleteInstance");
}

// Looks up the two profiles by InstanceID in the interop namespace, which must have been settled
// by then, as it becomes part of both paths.
bool CMPIAdapter::initializeSMISProfileRegObjPaths() {
  std::vector<CIMProperty> smisKey{CIMProperty("InstanceID",
                                               CIMValue<std::string>(std::string("SNIA+SMI-S+1.5.0"), false, false),
                                               true, fwf::PDT_STRING, false)};
  std::vector<CIMProperty> serverKey{CIMProperty("InstanceID",
                                                 CIMValue<std::string>(std::string("SNIA+Server+1.5.0"), false, false),
                                                 true, fwf::PDT_STRING, false)};
  char host[256] = {0};
  if (KyvGetHostName(host, sizeof(host)) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "CMPIAdapter::initializeSMISProfileRegObjPaths - Unable to get HostName");
    return false;
  }
  // Ends the text even if the name filled the whole buffer, so at most 255 characters are used.
  host[sizeof(host) - 1] = '\0';
  const std::string interop = fwf::interopNamespace();
  CIMObjectPath smisPath(host, interop, "QEL_RegisteredProfile", smisKey);
  CIMObjectPath serverPath(host, interop, "QEL_RegisteredProfile", serverKey);
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  std::vector<CIMInstance> smis;
  std::vector<CIMInstance> server;
  // Without a facade both lists stay empty, and the check below refuses the start.
  if (facade != nullptr) {
    facade->getCIMInstance(smisPath, smis);
    facade->getCIMInstance(serverPath, server);
  }
  if (smis.empty() || server.empty() || (smis.size() != 1 && server.size() != 1)) {
    KyvLogMsg(KYV_LOG_ERROR, "No Instances Found For ObjecthPaths %s and %s", smisPath.toString().c_str(),
              serverPath.toString().c_str());
    return false;
  }
  // Keeps the paths that the found instances carry, not the ones built above for the lookup.
  // Calling front() relies on the check for empty lists before it.
  g_cimPGSMIS5RegProfObjPath = smis.front().getPath();
  g_cimPGServer5RegProfObjPath = server.front().getPath();
  return true;
}

CIM_ADAPTER_NAMESPACE_END
