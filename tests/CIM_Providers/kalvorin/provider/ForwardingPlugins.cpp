// A test build of the RAID provider library: the same objects, with plug-ins
// on the disk-drive, concrete-pool and job views that serve their cached
// instances and hand every method call to the storage gateway's dispatch
// unchanged (path, name and the received arguments). The controller view is
// the library's own.
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "RaidLib/Util/SystemPaths.h"

namespace {

using namespace CIM_NS::fwf;

template <_eQELObjectType View, const char* Prefix>
struct ForwardingView : AbstractCachedInstanceProviderPlugin {
  _eQELObjectType getViewClass() override { return View; }
  std::string getClassPrefix() override { return Prefix; }
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override {
    CIM_NS::access::QelREZInterface* gateway = CIM_NS::access::QelREZInterface::getInstance();
    return gateway != nullptr ? gateway->execute(path, methodName, in, out) : 1;
  }
};

constexpr char kNoPrefix[] = "";

__attribute__((constructor)) void installForwardingPlugins() {
  PluginRegistrationTable::setFactory("qel_diskdriveview",
                                      createPlugin<ForwardingView<QEL_OBJ_PHYSICAL_DEVICE, kNoPrefix>>);
  PluginRegistrationTable::setFactory("qel_concretestoragepoolview",
                                      createPlugin<ForwardingView<QEL_OBJ_CONCRETE_POOL, kNoPrefix>>);
  PluginRegistrationTable::setFactory("qel_concretejob", createPlugin<ForwardingView<QEL_OBJ_JOB, kNoPrefix>>);
}

}  // namespace

// The provider's own root (its module log, user database and fixed paths).
extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}
