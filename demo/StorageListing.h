#pragma once
// What a client sees of the controllers' storage through the provider: the
// configuration services, the primordial and concrete pools, the volumes and
// their settings, related classes on one line.
#include <ostream>
#include <string>
#include <vector>

#include "demo/ClassLine.h"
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

inline std::string idAndLevel(const std::string& setting) {
  return textOf(setting, "InstanceID") + " " + textOf(setting, "ElementName");
}

// A line per class, every instance whole in `full`; false when a class that
// every controller has shows none.
inline bool showStorage(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const char* ns, std::ostream& full) {
  struct Listed {
    const char* className;
    std::string (*line)(const std::string& instance);
    bool newLine;  // begins a line of its own
    size_t shown;  // instances named
  };
  const Listed classes[] = {
      {"QEL_StorageConfigurationService", [](const std::string& i) { return textOf(i, "Name"); }, true, 4},
      {"QEL_PrimordialStoragePool",
       [](const std::string& i) {
         return textOf(i, "Name") + ", " + std::to_string(numberAfter(i, "TotalManagedSpace:uint64=") >> 20) +
                " MiB managed, RemainingManagedSpace " +
                std::to_string(numberAfter(i, "RemainingManagedSpace:uint64=") >> 20) +
                " MiB (the drives' consumable blocks, not their free space)";
       },
       false, 4},
      {"QEL_ConcreteStoragePool",
       [](const std::string& i) { return textOf(i, "InstanceID") + " \"" + textOf(i, "ElementName") + "\""; }, true, 4},
      {"QEL_StorageVolume",
       [](const std::string& i) { return textOf(i, "DeviceID") + " \"" + textOf(i, "ElementName") + "\""; }, true, 4},
      {"QEL_ConcreteFixedStorageSettings", idAndLevel, true, 2},
      {"QEL_VolumeStorageSetting", idAndLevel, false, 2},
      {"QEL_PrimordialFixedStorageSettings", nullptr, false, 2},
  };
  bool shown = true;
  ClassLineGroup line;
  for (const Listed& listed : classes) {
    const std::vector<std::string> found = enumerateClass(broker, mi, ns, listed.className);
    std::vector<std::string> named;
    for (const std::string& instance : found) {
      named.push_back(listed.line != nullptr ? listed.line(instance) : textOf(instance, "InstanceID"));
    }
    if (listed.newLine) line.flush();
    line.add(classSummary(listed.className, found, named, full, listed.shown));
    shown = shown && !found.empty();
  }
  line.flush();
  return shown;
}

}  // namespace demo
