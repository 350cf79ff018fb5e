#pragma once
// What the programs that load the RAID provider's test build share: its root
// (log, lock and temporary folders, the user database, the monitor's event
// catalogue and an empty module log) and the provider loaded into the test
// object manager with that root and the stepping clock; and their end.

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/ProviderMIs.h"
#include "tests/support/TempDir.h"

namespace kalvorintest {

inline testsupport::TempDir* newProviderRoot(const std::string& passwd) {
  auto* root = new testsupport::TempDir();
  for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc", "usr", "usr/Brevlan"})
    mkdir(root->file(dir).c_str(), 0755);
  std::ofstream(root->file("etc/passwd")) << passwd;
  std::ifstream catalogue(RAID_NLS_CATALOGUE);
  std::ofstream(root->file("usr/Brevlan/RaidNLS.properties")) << catalogue.rdbuf();
  // The module log is written only where its file exists.
  std::ofstream(root->file("var/log/SMIS.txt")).flush();
  qel::setSystemRoot(root->path());
  return root;
}

inline cmpisim::SimProviderHost* loadProvider(cmpisim::SimBroker& broker, const testsupport::TempDir& root) {
  auto* host = new cmpisim::SimProviderHost(broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
  if (!host->loaded()) {
    ADD_FAILURE() << host->error();
    return host;
  }
  reinterpret_cast<void (*)(const char*)>(host->symbol("cmpiTestSetRoot"))(root.path().c_str());
  reinterpret_cast<void (*)()>(host->symbol("kalvorinTestUseManualClock"))();
  broker.addClassKeys("QEL_ControllerView", {"CSCreationClassName", "CSName"});
  broker.addClassKeys("QEL_ConcreteStoragePoolView", {"SPInstanceID"});
  return host;
}

// The object manager's shutdown of the provider, then the controllers and
// the root go.
inline void unloadProvider(testsupport::ProviderMIs& mis, cmpisim::SimBroker* broker, cmpisim::SimProviderHost* host,
                           qel::rezsim::ControllerSimulator* simulator, testsupport::TempDir* root) {
  mis.cleanUpEveryMI(*broker);
  delete host;
  delete broker;
  simulator->uninstall();
  delete simulator;
  qel::setSystemRoot("");
  delete root;
}

}  // namespace kalvorintest
