// The test build's plug-in on the job class: its cached job instances, and
// the job methods handed to the storage gateway's dispatch.
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "tests/CIM_Providers/kalvorin/provider/ForwardingView.h"

namespace {

__attribute__((constructor)) void installJobForwardingPlugin() {
  CIM_NS::fwf::PluginRegistrationTable::setFactory(
      "qel_concretejob", CIM_NS::fwf::createPlugin<kalvorintest::ForwardingView<CIM_NS::fwf::QEL_OBJ_JOB, kalvorintest::kNoPrefix>>);
}

}  // namespace
