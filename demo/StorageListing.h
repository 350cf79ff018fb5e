#pragma once
// What a client sees of the controllers' storage through the provider: the
// configuration services, the primordial and concrete pools, the volumes and
// their settings, one line per instance.
#include <cstdio>
#include <string>
#include <vector>

#include "demo/InstanceText.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace demo {

inline std::vector<std::string> enumerateClass(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const char* ns,
                                               const char* className) {
  cmpisim::SimResult* result = broker.newResult();
  mi->ft->enumerateInstances(mi, broker.newContext("root"), &result->face, broker.newPath(ns, className), nullptr);
  std::vector<std::string> found = result->ofKind("instance");
  broker.endCall();
  return found;
}

// A line per instance of each class; false when a class that every
// controller has shows none.
inline bool showStorage(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const char* ns) {
  struct Listed {
    const char* className;
    std::string (*line)(const std::string& instance);
  };
  const Listed classes[] = {
      {"QEL_StorageConfigurationService",
       [](const std::string& i) { return textOf(i, "Name") + " of " + textOf(i, "SystemName"); }},
      {"QEL_PrimordialStoragePool",
       [](const std::string& i) {
         return textOf(i, "Name") + ": " + std::to_string(numberAfter(i, "TotalManagedSpace:uint64=")) +
                " bytes managed, " + std::to_string(numberAfter(i, "RemainingManagedSpace:uint64=")) + " remaining";
       }},
      {"QEL_ConcreteStoragePool",
       [](const std::string& i) { return textOf(i, "InstanceID") + " \"" + textOf(i, "ElementName") + "\""; }},
      {"QEL_StorageVolume",
       [](const std::string& i) { return textOf(i, "DeviceID") + " \"" + textOf(i, "ElementName") + "\""; }},
      {"QEL_ConcreteFixedStorageSettings",
       [](const std::string& i) {
         return textOf(i, "InstanceID") + " " + textOf(i, "ElementName") + ", changeable type " +
                std::to_string(numberAfter(i, "ChangeableType:uint16="));
       }},
      {"QEL_VolumeStorageSetting",
       [](const std::string& i) {
         return textOf(i, "InstanceID") + " " + textOf(i, "ElementName") + ", changeable type " +
                std::to_string(numberAfter(i, "ChangeableType:uint16="));
       }},
      // The fixed settings of the primordial pool: their keys on one line.
      {"QEL_PrimordialFixedStorageSettings", nullptr},
  };
  bool shown = true;
  for (const Listed& listed : classes) {
    const std::vector<std::string> found = enumerateClass(broker, mi, ns, listed.className);
    std::printf("  EnumerateInstances %s: %zu instance(s)\n", listed.className, found.size());
    std::string keys;
    for (const std::string& instance : found) {
      if (listed.line != nullptr) {
        std::printf("    %s\n", listed.line(instance).c_str());
      } else {
        keys += (keys.empty() ? "" : ", ") + textOf(instance, "InstanceID");
      }
    }
    if (!keys.empty()) std::printf("    %s\n", keys.c_str());
    shown = shown && !found.empty();
  }
  return shown;
}

}  // namespace demo
