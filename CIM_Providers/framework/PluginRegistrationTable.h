#pragma once
// The fixed table of the CIM classes that the provider registers plug-ins
// for, in registration order, with the kind of each row's plug-in. A row's
// provider class is made through its factory; a row whose class is not part
// of this build has none and stays unregistered.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CIM_Providers/framework/AbstractProviderPlugin.h"
#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

enum class PluginKind : uint8_t { Instance, CachedInstance, Association };

struct PluginRegistrationRow {
  const char* key;        // the CIM class name in lower case
  const char* className;  // the provider class; "::" marks one at global scope
  PluginKind kind;
};

// Makes one default-constructed plug-in; the registry owns it.
using PluginFactory = AbstractProviderPlugin* (*)();

template <typename ProviderClass>
AbstractProviderPlugin* createPlugin() {
  return new ProviderClass();
}

#if !defined(CIM_PLUGIN_ROW_COUNT) || !defined(CIM_PLUGIN_REDUCED_ROW_COUNT)
#error "Define the provider's CIM_PLUGIN_ROW_COUNT and CIM_PLUGIN_REDUCED_ROW_COUNT"
#endif

// The rows are the provider's own (its unit PluginRegistrationRows.cpp); the
// table's code is the same for every provider.
class PluginRegistrationTable {
 public:
  static constexpr size_t kRowCount = CIM_PLUGIN_ROW_COUNT;
  // The rows a reduced start registers (the RAID provider's start without
  // controllers: the host and the provider itself).
  static constexpr size_t kReducedRowCount = CIM_PLUGIN_REDUCED_ROW_COUNT;

  static const PluginRegistrationRow& row(size_t index) { return kRows[index]; }
  // The factory of a row; null when its provider class is not available.
  static PluginFactory factory(size_t index);
  // Gives the row of `key` (lower case) its factory; false for a key
  // without a row. Done before the registry is filled.
  static bool setFactory(const std::string& key, PluginFactory factory);
  // Takes every factory back out.
  static void clearFactories();

 private:
  static const PluginRegistrationRow kRows[kRowCount];
};

CIM_FWF_NAMESPACE_END
