// The RAID provider library's plug-in factories: set when the library is
// loaded, before any factory call starts the framework and fills its
// registry.
#include "CIM_Providers/hhr/HhrRegistration.h"

namespace {

__attribute__((constructor)) void installKalvorinPlugins() { CIM_NS::hhr::registerHhrPlugins(); }

}  // namespace
