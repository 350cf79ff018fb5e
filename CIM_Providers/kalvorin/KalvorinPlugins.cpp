// The RAID provider library's plug-in factories: set when the library is
// loaded, before any factory call starts the framework and fills its
// registry.
#include "CIM_Providers/access/clientservice/QEL_ClientService.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/HhrRegistration.h"

namespace {

__attribute__((constructor)) void installKalvorinPlugins() {
  CIM_NS::hhr::registerHhrPlugins();
  CIM_NS::fwf::PluginRegistrationTable::setFactory("qel_clientservice",
                                                  CIM_NS::fwf::createPlugin<CIM_NS::fwf::QEL_ClientService>);
}

}  // namespace
