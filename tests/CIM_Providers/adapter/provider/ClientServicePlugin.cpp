// The storage test provider's client service: the provider class itself on
// its row, as the RAID provider library registers it.
#include "CIM_Providers/access/clientservice/QEL_ClientService.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"

namespace {

__attribute__((constructor)) void installClientServicePlugin() {
  using namespace CIM_NS::fwf;
  PluginRegistrationTable::setFactory("qel_clientservice", createPlugin<QEL_ClientService>);
}

}  // namespace
