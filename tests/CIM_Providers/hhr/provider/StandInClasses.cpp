/*
 * Gives the volume row of the plugin registration table a minimal cached class when that row has
 * no factory at the time of the call.
 */
#include "tests/CIM_Providers/hhr/provider/StandInClasses.h"

#include <string>

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"

namespace hhrviews {

using namespace CIM_NS::fwf;

namespace {

class StorageVolumeStandIn : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_STORAGE_VOLUME; }
  std::string getClassPrefix() override { return "SV"; }
};

// The key must match the row's text exactly, lower case included. An existing factory is kept, and
// a key without a row changes nothing.
void setWhereMissing(const char* key, PluginFactory factory) {
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    if (std::string(PluginRegistrationTable::row(i).key) != key) continue;
    if (PluginRegistrationTable::factory(i) == nullptr) PluginRegistrationTable::setFactory(key, factory);
    return;
  }
}

}  // namespace

void registerStandInClasses() { setWhereMissing("qel_storagevolume", createPlugin<StorageVolumeStandIn>); }

}  // namespace hhrviews
