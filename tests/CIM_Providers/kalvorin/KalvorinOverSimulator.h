#pragma once
// The RAID provider's test build loaded by the strict test object manager
// over two simulated rich controllers, under a temporary root with a user
// database (root and a plain user) and the monitor's event catalogue, on
// the provider's stepping clock; stopped in reverse order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "tests/support/ProviderMIs.h"
#include "tests/support/TempDir.h"

namespace kalvorintest {

struct KalvorinOverSimulator {
  void start() {
    root = new testsupport::TempDir();
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc", "usr", "usr/Brevlan"}) {
      mkdir(root->file(dir).c_str(), 0755);
    }
    std::ofstream(root->file("etc/passwd")) << "root:x:0:0:root:/root:/bin/bash\n"
                                               "oper:x:1002:1002::/home/oper:/bin/sh\n";
    // The monitor's event catalogue where the provider looks for it.
    std::ifstream catalogue(RAID_NLS_CATALOGUE);
    std::ofstream(root->file("usr/Brevlan/RaidNLS.properties")) << catalogue.rdbuf();
    qel::setSystemRoot(root->path());
    simulator = new qel::rezsim::ControllerSimulator(qel::rezsim::simTwoRichControllers());
    simulator->install();
    broker = new cmpisim::SimBroker();
    host = new cmpisim::SimProviderHost(*broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
    ASSERT_TRUE(host->loaded()) << host->error();
    reinterpret_cast<void (*)(const char*)>(host->symbol("cmpiTestSetRoot"))(root->path().c_str());
    reinterpret_cast<void (*)()>(host->symbol("kalvorinTestUseManualClock"))();
    broker->addClassKeys("QEL_ControllerComputerSystem", {"CreationClassName", "Name"});
    mis.createAll(*host);
  }
  void stop() {
    mis.cleanUpEveryMI(*broker);
    delete host;
    delete broker;
    simulator->uninstall();
    delete simulator;
    qel::setSystemRoot("");
    delete root;
  }

  testsupport::TempDir* root = nullptr;
  qel::rezsim::ControllerSimulator* simulator = nullptr;
  cmpisim::SimBroker* broker = nullptr;
  cmpisim::SimProviderHost* host = nullptr;
  testsupport::ProviderMIs mis;
};

}  // namespace kalvorintest
