/*
 * Keeps the factories in an array parallel to the table's rows, so one index serves both.
 */
#include "CIM_Providers/framework/PluginRegistrationTable.h"

#include <atomic>

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Static storage starts each entry at null, so a row counts as unavailable until setFactory fills
// it.
std::atomic<PluginFactory> g_factories[PluginRegistrationTable::kRowCount];

}  // namespace

PluginFactory PluginRegistrationTable::factory(size_t index) {
  if (index >= kRowCount) return nullptr;
  return g_factories[index].load();
}

bool PluginRegistrationTable::setFactory(const std::string& key, PluginFactory factory) {
  for (size_t i = 0; i < kRowCount; ++i) {
    if (key == kRows[i].key) {
      g_factories[i].store(factory);
      return true;
    }
  }
  return false;
}

void PluginRegistrationTable::clearFactories() {
  for (auto& factory : g_factories) factory.store(nullptr);
}

CIM_FWF_NAMESPACE_END
