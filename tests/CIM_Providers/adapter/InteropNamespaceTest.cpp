// The RAID provider's start settles the object manager's interop namespace:
// the provider's settings name it, else the object manager shows it by
// answering for its namespace instances there, else "root/interop".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "CIM_Providers/adapter/kalvorin/InteropNamespaceProbe.h"
#include "CIM_Providers/framework/InteropNamespace.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/cmpi/SimBroker.h"
#include "tests/support/TempDir.h"

namespace {

using cmpisim::ObjectManagerKind;
using cmpisim::SimBroker;
namespace adapter = CIM_NS::adap::cmpi;
namespace fwf = CIM_NS::fwf;

// A system root of the test's own with the provider's settings file, when
// given, in its configuration directory.
class SettingsRoot {
 public:
  explicit SettingsRoot(const char* settings) {
    for (const char* dir : {"/usr", "/usr/Brevlan", "/usr/Brevlan/config"}) mkdir((dir_.path() + dir).c_str(), 0700);
    if (settings != nullptr) std::ofstream(dir_.path() + "/usr/Brevlan/config/qelProvider.conf") << settings;
    CIM_NS::setSystemRoot(dir_.path());
  }
  ~SettingsRoot() {
    CIM_NS::setSystemRoot("");
    fwf::setInteropNamespace("");
  }

 private:
  testsupport::TempDir dir_;
};

TEST(InteropNamespace, IsTheSettingsElseTheObjectManagersElseRootInterop) {
  const struct {
    const char* what;
    ObjectManagerKind kind;
    const char* settings;  // null: no file
    bool upCall;           // the object manager offers the instance-name up-call
    const char* settled;
  } rows[] = {
      {"sfcb", ObjectManagerKind::Sfcb, nullptr, true, "root/interop"},
      {"OpenPegasus", ObjectManagerKind::Pegasus, nullptr, true, "root/PG_InterOp"},
      {"OpenPegasus, settings without the line", ObjectManagerKind::Pegasus, "interval=30\n", true, "root/PG_InterOp"},
      {"no up-call", ObjectManagerKind::Pegasus, nullptr, false, "root/interop"},
      {"settings", ObjectManagerKind::Pegasus, "interval=30\n InteropNamespace = root/cfg \n", true, "root/cfg"},
      {"settings, no up-call", ObjectManagerKind::Sfcb, "interval=30\nInteropNamespace=interop\n", false, "interop"},
      {"the first line is the interval's", ObjectManagerKind::Pegasus, "InteropNamespace=root/cfg\n", true,
       "root/PG_InterOp"},
      {"an empty setting", ObjectManagerKind::Pegasus, "interval=30\nInteropNamespace=\n", true, "root/PG_InterOp"},
  };
  for (const auto& row : rows) {
    SettingsRoot root(row.settings);
    SimBroker objectManager;
    objectManager.imitate(row.kind);
    CMPIBroker broker = *objectManager.broker();
    CMPIBrokerFT functions = *broker.bft;
    if (!row.upCall) functions.enumerateInstanceNames = nullptr;
    broker.bft = &functions;
    adapter::settleInteropNamespace(&broker, objectManager.newContext());
    EXPECT_EQ(fwf::interopNamespace(), row.settled) << row.what;
    EXPECT_TRUE(objectManager.faults().empty()) << row.what;
    objectManager.endCall();
  }
}

}  // namespace
