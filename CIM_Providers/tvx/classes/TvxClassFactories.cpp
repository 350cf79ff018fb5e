// The registry rows of the tiering provider and the class made for each.
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"

TVX_NAMESPACE_BEGIN

namespace {

// Pairs the key of a registry row with the function that makes its provider class.
struct ClassFactory {
  const char* key;
  PluginFactory make;
};

// hasFactory compares these keys exactly, case included, so they must be spelled as in the
// registry rows.
const ClassFactory kFactories[] = {
    {"tvx_vandrellproidentity", &createPlugin<TVX_VandrellProIdentity>},
    {"tvx_logicaldevice", &createPlugin<TVX_LogicalDevice>},
    {"tvx_logicaldevices", &createPlugin<TVX_LogicalDevices>},
    {"tvx_virtualpoolmember", &createPlugin<TVX_VirtualPoolMember>},
    {"tvx_virtualpool", &createPlugin<TVX_VirtualPool>},
    {"tvx_virtualpools", &createPlugin<TVX_VirtualPools>},
    {"tvx_virtualvolumesource", &createPlugin<TVX_VirtualVolumeSource>},
    {"tvx_virtualvolume", &createPlugin<TVX_VirtualVolume>},
    {"tvx_virtualvolumes", &createPlugin<TVX_VirtualVolumes>},
    {"tvx_tierservice", &createPlugin<TVX_TierService>},
};

// Judges by the first row with this key. False means either that the row has no factory yet or
// that no row has the key.
bool hasFactory(const char* key) {
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    if (std::string(PluginRegistrationTable::row(i).key) == key) return PluginRegistrationTable::factory(i) != nullptr;
  }
  return false;
}

}  // namespace

void installTieringClasses() {
  for (const ClassFactory& entry : kFactories) {
    // A row that already has a factory keeps it, so an earlier registration is not replaced and a
    // repeated call leaves filled rows alone.
    if (!hasFactory(entry.key)) PluginRegistrationTable::setFactory(entry.key, entry.make);
  }
}

TVX_NAMESPACE_END
