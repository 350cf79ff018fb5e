#include "CIM_Providers/adapter/kalvorin/InteropNamespaceProbe.h"

#include "CIM_Providers/framework/InteropNamespace.h"
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

constexpr const char* kNamespaceClass = "CIM_Namespace";
constexpr const char* kProfileClass = "QEL_RegisteredProfile";
constexpr const char* kProfileParent = "CIM_RegisteredProfile";

bool canAskForClasses(const CMPIBroker* broker) {
  return broker != nullptr && broker->eft != nullptr && broker->eft->newObjectPath != nullptr &&
         broker->eft->classPathIsA != nullptr;
}

bool canAskForNamespaces(const CMPIBroker* broker) {
  return broker != nullptr && broker->eft != nullptr && broker->eft->newObjectPath != nullptr &&
         broker->bft != nullptr && broker->bft->enumerateInstanceNames != nullptr;
}

// Whether the object manager holds the provider's profile class, as a kind
// of registered profile, in this namespace. The class is looked up in the
// namespace's classes; no instance is asked for, so the provider is not
// called into while it starts.
bool holdsProfiles(const CMPIBroker* broker, const std::string& nameSpace) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIObjectPath* path = broker->eft->newObjectPath(broker, nameSpace.c_str(), kProfileClass, &status);
  if (path == nullptr || status.rc != CMPI_RC_OK) return false;
  status = CMPIStatus{CMPI_RC_OK, nullptr};
  const bool held = broker->eft->classPathIsA(broker, path, kProfileParent, &status) != 0 && status.rc == CMPI_RC_OK;
  KyvLogMsg(KYV_LOG_DEBUG, "The object manager %s %s in %s", held ? "holds" : "does not hold", kProfileClass,
            nameSpace.c_str());
  CMRelease(path);
  return held;
}

// Whether the object manager answers for its namespace instances in this
// namespace: one it does not hold is refused (invalid namespace).
bool answersIn(const CMPIBroker* broker, const CMPIContext* context, const char* nameSpace) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIObjectPath* path = broker->eft->newObjectPath(broker, nameSpace, kNamespaceClass, &status);
  if (path == nullptr || status.rc != CMPI_RC_OK) return false;
  status = CMPIStatus{CMPI_RC_OK, nullptr};
  CMPIEnumeration* names = upCallEnumerateInstanceNames(broker, context, path, &status);
  const bool answered = names != nullptr && status.rc == CMPI_RC_OK;
  KyvLogMsg(KYV_LOG_DEBUG, "The object manager answers for %s in %s with %d", kNamespaceClass, nameSpace,
            static_cast<int>(status.rc));
  if (names != nullptr) CMRelease(names);
  CMRelease(path);
  return answered;
}

}  // namespace

std::optional<std::string> askedInteropNamespace(const CMPIBroker* broker, const CMPIContext* context) {
  if (canAskForClasses(broker)) {
    for (const char* candidate : fwf::kInteropNamespaceCandidates) {
      if (holdsProfiles(broker, candidate)) return std::string(candidate);
    }
  }
  if (!canAskForNamespaces(broker)) return std::nullopt;
  for (const char* candidate : fwf::kInteropNamespaceCandidates) {
    if (answersIn(broker, context, candidate)) return std::string(candidate);
  }
  return std::nullopt;
}

void settleInteropNamespace(const CMPIBroker* broker, const CMPIContext* context) {
  if (const std::optional<std::string> configured = fwf::configuredInteropNamespace()) {
    // A name the object manager cannot be asked about is taken on trust.
    if (!canAskForClasses(broker) || holdsProfiles(broker, *configured)) {
      fwf::setInteropNamespace(*configured);
      KyvLogMsg(KYV_LOG_INFO, "Interop namespace %s, from the provider's settings", configured->c_str());
      return;
    }
    KyvLogMsg(KYV_LOG_ERROR,
              "The provider's settings name the interop namespace %s, where the object manager holds no %s; "
              "it is not used",
              configured->c_str(), kProfileClass);
  }
  const std::optional<std::string> asked = askedInteropNamespace(broker, context);
  fwf::setInteropNamespace(asked.value_or(fwf::kDefaultInteropNamespace));
  KyvLogMsg(KYV_LOG_INFO, "Interop namespace %s%s", fwf::interopNamespace().c_str(),
            asked ? ", as the object manager answers" : ", the object manager showing none");
}

CIM_ADAPTER_NAMESPACE_END
