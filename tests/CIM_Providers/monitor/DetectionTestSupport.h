#pragma once
// Fixtures of the detection tests: a monitor of the controller family
// without a poll cycle, an echo catalogue holding every key of a set of event
// rows, and the queued events read back.

#include <string>
#include <vector>

#include "CIM_Providers/monitor/PhraseKeys.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/snapshot/NRMConfigBuilder.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "MonitorTestSupport.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"

namespace monitortest {

using CIM_NS::EventRow;
using CIM_NS::NRMEvent;

class FamilyMonitor : public CIM_NS::RezRaidMonitor {
 public:
  FamilyMonitor() : RezRaidMonitor(nullptr) {}
  void poll(int, CIM_NS::NRMEventCollection&) override {}
  void run() override {}
  void stop() override {}
  void start() override {}
};

// Sets a feature flag of a controller built in code, which starts without
// a feature table.
inline void setFeature(STORLIB_NS::Adapter* adapter, STORLIB_NS::FeatureEnum feature, int value) {
  if (adapter->features == nullptr) adapter->features = new STORLIB_NS::AdapterFeatures();
  adapter->setFeature(feature, value);
}

// An echo entry for every phrase key and every description and action key
// of the rows.
template <size_t N>
std::string echoCatalogue(const EventRow (&rows)[N]) {
  std::string catalogue;
  for (const char* key : CIM_NS::phrase::kAll) catalogue += echoEntry(key);
  for (const EventRow& row : rows) {
    catalogue += echoEntry(row.key);
    if (row.actionKey != nullptr) catalogue += echoEntry(row.actionKey);
  }
  return catalogue;
}

// The key an echo description names.
inline std::string keyOf(const NRMEvent& event) { return event.description.substr(0, event.description.find(':')); }

inline std::vector<std::string> keysOf(const std::vector<NRMEvent>& events) {
  std::vector<std::string> keys;
  for (const NRMEvent& event : events) keys.push_back(keyOf(event));
  return keys;
}

// The snapshot file read back: its first stored controller, or null.
inline STORLIB_NS::Adapter* readBackController(CIM_NS::NRMConfigBuilder& builder) {
  EXPECT_TRUE(builder.readXML()) << builder.readError();
  std::vector<STORLIB_NS::RaidObject*> controllers;
  builder.nrmSystem->getChildren(controllers, "Adapter", false, false);
  return controllers.empty() ? nullptr : static_cast<STORLIB_NS::Adapter*>(controllers.front());
}

// A snapshot text without any attribute of that name, as an older file.
inline std::string withoutAttribute(std::string text, const std::string& name) {
  const std::string start = " " + name + "=\"";
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start))
    text.erase(at, text.find('"', at + start.size()) - at + 1);
  return text;
}

// Every description, action key and short name of the rows is in the
// shipped catalogue, each short name with its default code.
template <size_t N>
void expectShippedCatalogueHolds(const EventRow (&rows)[N]) {
  CIM_NS::NLSParser catalogue(RAID_NLS_CATALOGUE);
  for (const EventRow& row : rows) {
    EXPECT_NE(catalogue.get(row.key), "") << row.key;
    if (row.actionKey != nullptr) {
      EXPECT_NE(catalogue.get(row.actionKey), "") << row.actionKey;
    }
    if (row.shortName != nullptr) {
      EXPECT_EQ(catalogue.get(row.shortName), std::to_string(row.defaultCode)) << row.shortName;
    }
  }
}

}  // namespace monitortest
