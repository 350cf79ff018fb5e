// The tiering provider's own adapter operations: its start (the tiering
// interface with its event thread, the registered-profile paths asked of the
// object manager, the indication callback, the registry), its teardown, and
// deletes handed to the framework.
#include <exception>
#include <string>
#include <vector>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;
using fwf::FrameworkFacade;
using fwf::TVXInterface;

CIMObjectPath g_cimPGSMIS5RegProfObjPath;
CIMObjectPath g_cimPGServer5RegProfObjPath;

namespace {

constexpr const char* kProfileNamespace = "root/PG_InterOp";
constexpr const char* kProfileClass = "PG_RegisteredProfile";

// The first string of a path's first key; empty when the path has no key or
// its first key holds no string.
std::string firstKeyText(const CIMObjectPath& path) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) return std::string();
  std::vector<std::string> texts;
  keys.front().getStringValue().getStringData(texts);
  return texts.empty() ? std::string() : texts.front();
}

// Keeps the path of a profile this provider names; others are skipped.
void noteProfilePath(const CIMObjectPath& path) {
  const std::string id = firstKeyText(path);
  if (id == "SNIA+SMI-S+1.5.0") {
    g_cimPGSMIS5RegProfObjPath = path;
  } else if (id == "SNIA+Server+1.5.0") {
    g_cimPGServer5RegProfObjPath = path;
  }
}

}  // namespace

bool CMPIAdapter::initialize() {
  KyvTrace("Entering CMPIAdapter initialize()");
  bool result = false;
  // The object manager is asked first, while no thread of the provider
  // runs: an up-call it holds while it ends the process then leaves no
  // thread of ours running into the process's end.
  getPegasusSMISProfRegObjPaths();
  if (startOverTakenByTheEnd()) return false;
  TVXInterface* tvx = TVXInterface::getInstance();
  FrameworkFacade* facade = nullptr;
  if (tvx == nullptr || tvx->initialize(true, false) != fwf::TVXIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to intialize interface with library");
  } else if ((facade = FrameworkFacade::getInstance()) == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to create FrameworkFacade instance");
  } else {
    fwf::installTieringClasses();
    result = startFacade(*facade);
  }
  KyvTrace("Exiting CMPIAdapter initialize()");
  return result;
}

// Asks the object manager for its registered profiles; whatever fails here is
// logged and the start goes on with the paths left empty.
void CMPIAdapter::getPegasusSMISProfRegObjPaths() {
  KyvLogMsg(KYV_LOG_INFO, "Initializing the PG_* object paths for SMI-S Registered Profiles");
  const CMPIBroker* broker = getBroker();
  const CMPIContext* context = getContext();
  if (broker == nullptr || broker->eft == nullptr || broker->eft->newObjectPath == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to Create Association");
    return;
  }
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIObjectPath* profiles = broker->eft->newObjectPath(broker, kProfileNamespace, kProfileClass, &status);
  if (profiles == nullptr || status.rc != CMPI_RC_OK) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to Create Association");
    return;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "%s - created obj path", "getPegasusSMISProfRegObjPaths");
  CMPIEnumeration* names = nullptr;
  if (broker->bft != nullptr && broker->bft->enumerateInstanceNames != nullptr) {
    status = CMPIStatus{CMPI_RC_OK, nullptr};
    names = upCallEnumerateInstanceNames(broker, context, profiles, &status);
  }
  if (names == nullptr || status.rc != CMPI_RC_OK) {
    KyvLogMsg(KYV_LOG_ERROR, "getPegasusSMISProfRegObjPaths - The object manager gave no registered profiles (rc %d)",
              static_cast<int>(status.rc));
  } else {
    while (names->ft->hasNext(names, nullptr)) {
      const CMPIData element = names->ft->getNext(names, nullptr);
      if (element.type != CMPI_ref || element.value.ref == nullptr) continue;
      try {
        CIMObjectPath path;
        CMPIHelper::CMPIObjectPathToFrameworkObjectPath(element.value.ref, true, path);
        noteProfilePath(path);
      } catch (...) {
        // A path that does not convert names no profile of ours.
      }
    }
  }
  CMRelease(profiles);
}

// The tiering interface stops first: its event thread is joined while the
// facade it notifies still exists, and no poll runs once the facade goes.
void CMPIAdapter::stopOwnThreads() {
  TVXInterface* tvx = TVXInterface::getInstance();
  if (tvx != nullptr && tvx->terminate() == fwf::TVXIF_SUCCESS) {
    KyvTrace(" TVX Interface pointer deleted successfully");
  }
  if (FrameworkFacade* facade = FrameworkFacade::existingInstance()) facade->stopStorageSide();
}

CMPIAdapter::~CMPIAdapter() {
  KyvTrace("Entering CMPIAdapter::~CMPIAdapter()");
  stopThreads();
  tearDownFacade();
  KyvTrace("Exiting CMPIAdapter::~CMPIAdapter()");
}

// A delete is a change: only administrators reach the provider classes, which
// refuse it (not supported); the refusal, not a success without effect,
// reaches the client.
void CMPIAdapter::DeleteInstance(CMPIInstanceMI*, const CMPIContext* context, const CMPIResult*,
                                 const CMPIObjectPath* path, const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::DeleteInstance");
  if (!admitted("Exiting CMPIAdapter::DeleteInstance", context, broker, status, false)) return;
  ForwardDeleteInstance(path, broker, status);
  KyvTrace("Exiting CMPIAdapter::DeleteInstance");
}

CIM_ADAPTER_NAMESPACE_END
