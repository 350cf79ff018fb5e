// The RAID provider's start settles the object manager's interop namespace:
// where the object manager holds the provider's profile class (a configured
// name is checked the same way), else where it answers for its namespace
// instances, else "root/interop".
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

// Where the object manager holds the provider's profile class, as its
// registration puts it there (a class added in one namespace) or as its MOF
// compiler loads it into the class repository.
enum class ProfileClass { Nowhere, Registered, LoadedFromMof };

void holdProfileClass(SimBroker& objectManager, ProfileClass how, const std::string& nameSpace) {
  switch (how) {
    case ProfileClass::Nowhere:
      return;
    case ProfileClass::Registered:
      objectManager.addClass(nameSpace, "QEL_RegisteredProfile", "CIM_RegisteredProfile");
      return;
    case ProfileClass::LoadedFromMof:
      ASSERT_EQ(objectManager.classes()
                    .loadMof(nameSpace,
                             "class CIM_RegisteredProfile { [Key] string InstanceID; };\n"
                             "class QEL_RegisteredProfile : CIM_RegisteredProfile { };\n")
                    .rc,
                CMPI_RC_OK);
      return;
  }
}

TEST(InteropNamespace, IsWhereTheObjectManagerHoldsTheProfileClass) {
  const struct {
    const char* what;
    ObjectManagerKind kind;
    ProfileClass profiles;
    const char* profileNamespace;  // where the profile class is held
    bool alsoRootInterop;          // the object manager answers for its namespaces in root/interop too
    const char* settings;          // null: no file
    bool classUpCall;              // the object manager offers the class look-up
    bool namesUpCall;              // the object manager offers the instance-name up-call
    const char* settled;
  } rows[] = {
      {"sfcb", ObjectManagerKind::Sfcb, ProfileClass::Registered, "root/interop", false, nullptr, true, true,
       "root/interop"},
      {"OpenPegasus", ObjectManagerKind::Pegasus, ProfileClass::Registered, "root/PG_InterOp", false, nullptr, true,
       true, "root/PG_InterOp"},
      {"OpenPegasus answering in root/interop too", ObjectManagerKind::Pegasus, ProfileClass::Registered,
       "root/PG_InterOp", true, nullptr, true, true, "root/PG_InterOp"},
      {"OpenPegasus answering in root/interop too, the class from MOF", ObjectManagerKind::Pegasus,
       ProfileClass::LoadedFromMof, "root/PG_InterOp", true, nullptr, true, true, "root/PG_InterOp"},
      {"sfcb holding the class in interop", ObjectManagerKind::Sfcb, ProfileClass::Registered, "interop", false,
       nullptr, true, true, "interop"},
      // No profile class anywhere: the first namespace that answers for the
      // object manager's namespaces.
      {"OpenPegasus without the class", ObjectManagerKind::Pegasus, ProfileClass::Nowhere, "", false, nullptr, true,
       true, "root/PG_InterOp"},
      {"OpenPegasus without the class, answering in root/interop too", ObjectManagerKind::Pegasus,
       ProfileClass::Nowhere, "", true, nullptr, true, true, "root/interop"},
      {"no class look-up", ObjectManagerKind::Pegasus, ProfileClass::Registered, "root/PG_InterOp", true, nullptr,
       false, true, "root/interop"},
      {"no up-call at all", ObjectManagerKind::Pegasus, ProfileClass::Registered, "root/PG_InterOp", false, nullptr,
       false, false, "root/interop"},
      {"OpenPegasus, settings without the line", ObjectManagerKind::Pegasus, ProfileClass::Registered,
       "root/PG_InterOp", false, "interval=30\n", true, true, "root/PG_InterOp"},
      {"settings naming where the class is", ObjectManagerKind::Pegasus, ProfileClass::Registered, "root/cfg", false,
       "interval=30\n InteropNamespace = root/cfg \n", true, true, "root/cfg"},
      // A configured name the object manager lacks is passed over.
      {"settings naming a namespace the object manager lacks", ObjectManagerKind::Pegasus, ProfileClass::Registered,
       "root/PG_InterOp", false, "interval=30\nInteropNamespace=root/nosuch\n", true, true, "root/PG_InterOp"},
      {"settings naming a namespace without the class", ObjectManagerKind::Sfcb, ProfileClass::Registered,
       "root/interop", true, "interval=30\nInteropNamespace=root/PG_InterOp\n", true, true, "root/interop"},
      {"settings, the object manager cannot be asked", ObjectManagerKind::Sfcb, ProfileClass::Nowhere, "", false,
       "interval=30\nInteropNamespace=interop\n", false, false, "interop"},
      {"the first line is the interval's", ObjectManagerKind::Pegasus, ProfileClass::Registered, "root/PG_InterOp",
       false, "InteropNamespace=root/cfg\n", true, true, "root/PG_InterOp"},
      {"an empty setting", ObjectManagerKind::Pegasus, ProfileClass::Registered, "root/PG_InterOp", false,
       "interval=30\nInteropNamespace=\n", true, true, "root/PG_InterOp"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SettingsRoot root(row.settings);
    SimBroker objectManager;
    objectManager.imitate(row.kind);
    holdProfileClass(objectManager, row.profiles, row.profileNamespace);
    if (row.alsoRootInterop) {
      objectManager.setInstanceNames("root/interop", "CIM_Namespace",
                                     {{{"Name", "root/interop"}}, {{"Name", "root/PG_InterOp"}}});
    }
    CMPIBroker broker = *objectManager.broker();
    CMPIBrokerFT functions = *broker.bft;
    CMPIBrokerEncFT encoding = *broker.eft;
    if (!row.namesUpCall) functions.enumerateInstanceNames = nullptr;
    if (!row.classUpCall) encoding.classPathIsA = nullptr;
    broker.bft = &functions;
    broker.eft = &encoding;
    adapter::settleInteropNamespace(&broker, objectManager.newContext());
    EXPECT_EQ(fwf::interopNamespace(), row.settled);
    EXPECT_TRUE(objectManager.faults().empty());
    objectManager.endCall();
  }
}

}  // namespace
