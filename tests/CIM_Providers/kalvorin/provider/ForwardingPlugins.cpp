// A test build of the RAID provider library: the same objects, with a
// plug-in on the job view that serves its cached instances and hands every
// method call to the storage gateway's dispatch unchanged (path, name and
// the received arguments). The controller, disk-drive and concrete-pool
// views are the library's own.
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/CIM_Providers/kalvorin/provider/ForwardingView.h"

namespace {

using namespace CIM_NS::fwf;
using kalvorintest::ForwardingView;
using kalvorintest::kNoPrefix;

__attribute__((constructor)) void installForwardingPlugins() {
  PluginRegistrationTable::setFactory("qel_concretejob", createPlugin<ForwardingView<QEL_OBJ_JOB, kNoPrefix>>);
}

}  // namespace

// The provider's own root (its module log, user database and fixed paths).
extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}
