// The registered profiles, sub-profiles and their requirements in the
// namespace a request names (the object manager's interop namespace, whatever
// it is called), and the conforms-to associations that bridge to the
// provider's namespace, as the object manager sees them.
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {
namespace {

using Profiles = HhrTest;

// A golden text of the interop namespace, as answered in another.
std::string inNamespace(std::string text, const std::string& nameSpace) {
  const std::string from = std::string("/") + kInterop + ":";
  const std::string to = "/" + nameSpace + ":";
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The enumerations are fixed texts in the namespace the request names,
// however the object manager hands over keys.
TEST_F(Profiles, EnumerationsEqualTheirGoldenTexts) {
  const std::pair<const char*, const char*> classes[] = {
      {"QEL_RegisteredProfile", "registered_profiles.txt"},
      {"QEL_RegisteredSubProfile", "registered_subprofiles.txt"},
      {"QEL_SubProfileRequiresProfile", "subprofile_requirements.txt"},
  };
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p->broker.handKeysOver(mode);
    for (const char* nameSpace : {kInterop, kNs}) {
      for (const auto& entry : classes) {
        const Answer answer = p->enumerate(p->path(nameSpace, entry.first));
        EXPECT_EQ(answer.rc, CMPI_RC_OK) << entry.first;
        EXPECT_EQ(normalised(answer.events), inNamespace(golden(entry.second), nameSpace))
            << entry.first << " from " << nameSpace;
      }
    }
  }
}

TEST_F(Profiles, NamesCarryTheOneKey) {
  const Answer names = p->names(p->path(kInterop, "QEL_RegisteredProfile"));
  ASSERT_EQ(names.paths.size(), 4u);
  EXPECT_EQ(normalised({names.paths[2]}),
            "//HOST/root/interop:QEL_RegisteredProfile.InstanceID:string=\"SNIA+SMI-S+1.5.0\"\n");
  const Answer requirements = p->names(p->path(kInterop, "QEL_SubProfileRequiresProfile"));
  ASSERT_EQ(requirements.paths.size(), 17u);
  EXPECT_NE(requirements.paths[16].find("QEL_SubProfileRequiresProfile.Antecedent:ref="), std::string::npos);
}

// A get compares the class without regard to case and the key exactly; the
// answer lies in the namespace the request names.
TEST_F(Profiles, AGetFindsOnlyTheExactIdentifier) {
  struct Case {
    const char* nameSpace;
    const char* className;
    const char* id;
    bool found;
  };
  const Case cases[] = {
      {kInterop, "QEL_RegisteredProfile", "SNIA+SMI-S+1.5.0", true},
      {kInterop, "qel_registeredprofile", "SNIA+SMI-S+1.5.0", true},
      {kNs, "QEL_RegisteredProfile", "SNIA+Server+1.5.0", true},
      {kInterop, "QEL_RegisteredProfile", "snia+smi-s+1.5.0", false},
      {kInterop, "QEL_RegisteredProfile", "", false},
      {kInterop, "QEL_RegisteredSubProfile", "SNIA+Indication+1.5.0", true},
      {kInterop, "QEL_RegisteredSubProfile", "SNIA+HHRC+1.3.0", false},
  };
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p->broker.handKeysOver(mode);
    for (const Case& c : cases) {
      const Answer answer = p->get(p->path(c.nameSpace, c.className, {{"InstanceID", c.id}}));
      ASSERT_EQ(answer.instances.size(), c.found ? 1u : 0u) << c.className << " " << c.id;
      if (c.found) {
        EXPECT_EQ(answer.instances[0].find("/" + std::string(c.nameSpace) + ":"), answer.instances[0].find('/', 2));
      }
    }
  }
  // A request without the key names no row.
  EXPECT_TRUE(p->get(p->path(kInterop, "QEL_RegisteredProfile")).instances.empty());
}

// References in the keys of a requirement are compared without their
// namespace, so a path the client wrote for another namespace still names it.
TEST_F(Profiles, ARequirementIsFoundThroughReferencesOfAnotherNamespace) {
  CMPIObjectPath* antecedent = p->path(kNs, "QEL_RegisteredProfile", {{"InstanceID", "SNIA+Server+1.5.0"}});
  CMPIObjectPath* dependent = p->path(kNs, "QEL_RegisteredSubProfile", {{"InstanceID", "SNIA+Indication+1.5.0"}});
  CMPIObjectPath* requirement = p->broker.newPath(
      kNs, "QEL_SubProfileRequiresProfile",
      {{"Antecedent", SimBroker::reference(antecedent)}, {"Dependent", SimBroker::reference(dependent)}});
  const Answer answer = p->get(requirement);
  ASSERT_EQ(answer.instances.size(), 1u);
  EXPECT_EQ(answer.instances[0].find("//" + localHost() + "/" + kNs + ":QEL_SubProfileRequiresProfile."), 0u);

  CMPIObjectPath* unrelated = p->broker.newPath(
      kInterop, "QEL_SubProfileRequiresProfile",
      {{"Antecedent", SimBroker::reference(antecedent)},
       {"Dependent", SimBroker::reference(p->path(kInterop, "QEL_RegisteredSubProfile",
                                                 {{"InstanceID", "DMTF+Battery+1.0.0"}}))}});
  EXPECT_TRUE(p->get(unrelated).instances.empty());
}

// Without the start-up profile paths the Indication sub-profile keeps only
// its HHRC requirement: no instance refers to an empty path.
TEST_F(Profiles, RequirementsOnMissingStartupPathsAreLeftOut) {
  p->keepProfilePaths(false);
  const Answer answer = p->enumerate(p->path(kInterop, "QEL_SubProfileRequiresProfile"));
  p->keepProfilePaths(true);
  ASSERT_EQ(answer.instances.size(), 15u);
  EXPECT_EQ(occurrences(normalised(answer.instances), "Dependent:ref=//HOST/root/interop:QEL_RegisteredSubProfile."
                                                      "InstanceID:string=\"SNIA+Indication+1.5.0\"{"),
            1u);
  for (const std::string& instance : answer.instances) {
    EXPECT_EQ(instance.find("ref=,"), std::string::npos) << instance;
    EXPECT_EQ(instance.find("SNIA+SMI-S+1.5.0"), std::string::npos) << instance;
  }
  EXPECT_EQ(p->enumerate(p->path(kInterop, "QEL_SubProfileRequiresProfile")).instances.size(), 17u);
}

TEST_F(Profiles, TheAdapterStartKeptBothProfilePaths) {
  std::string paths;
  p->profilePaths(&paths);
  EXPECT_EQ(paths, "//" + localHost() + "/root/interop:QEL_RegisteredProfile.InstanceID=\"SNIA+SMI-S+1.5.0\"|//" +
                       localHost() + "/root/interop:QEL_RegisteredProfile.InstanceID=\"SNIA+Server+1.5.0\"");
}

// The fixed and computed classes cannot be modified.
TEST_F(Profiles, ReadOnlyClassesRefuseModifications) {
  struct Case {
    const char* nameSpace;
    const char* className;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  const Case cases[] = {
      {kInterop, "QEL_RegisteredProfile", {{"InstanceID", "SNIA+SMI-S+1.5.0"}}},
      {kInterop, "QEL_RegisteredSubProfile", {{"InstanceID", "SNIA+Indication+1.5.0"}}},
      {kNs, "QEL_HostComputerSystem", {{"CreationClassName", "QEL_HostComputerSystem"}, {"Name", "hostA"}}},
      {kNs, "QEL_ViewCapabilities", {{"InstanceID", "QELViewCapability"}}},
  };
  const char* list[] = {"ElementName", nullptr};
  for (const Case& c : cases) {
    const Answer answer = p->modify(p->path(c.nameSpace, c.className, c.keys), {{"ElementName", p->broker.text("x")}},
                                    list);
    // Refused by the class, or before it when the class has no such property.
    EXPECT_TRUE(answer.rc == CMPI_RC_ERR_NOT_SUPPORTED || answer.rc == CMPI_RC_ERR_INVALID_PARAMETER)
        << c.className << " " << answer.rc;
  }
  EXPECT_TRUE(p->calls().empty());
}

// The host conforms to Base Server, each controller to HHRC. The association
// lies in the namespace the client asked in; the profile end always in the
// interop namespace, where the profiles are registered.
TEST_F(Profiles, ConformsToPairsEachElementWithItsProfile) {
  struct Case {
    const char* association;
    const char* nameSpace;
    std::vector<std::string> elements;
    const char* profile;
  };
  const Case cases[] = {
      {"QEL_HostComputerSystemConformsToProfile", kNs, {"Name:string=\"hostA\""}, "SNIA+BaseServer+1.0.0"},
      {"QEL_ControllerComputerSystemConformsToProfile",
       kInterop,
       {"Name:string=\"qelController_0\"", "Name:string=\"qelController_1\""},
       "SNIA+HHRC+1.3.0"},
  };
  for (const Case& c : cases) {
    const Answer answer = p->enumerate(p->path(c.nameSpace, c.association));
    ASSERT_EQ(answer.instances.size(), c.elements.size()) << c.association;
    for (size_t i = 0; i < c.elements.size(); ++i) {
      const std::string& text = answer.instances[i];
      EXPECT_EQ(text.find("//" + localHost() + "/" + c.nameSpace + ":" + c.association + "."), 0u) << text;
      EXPECT_NE(text.find("ConformantStandard:ref=//" + localHost() + "/" + kInterop +
                          ":QEL_RegisteredProfile.InstanceID:string=\"" + c.profile + "\""),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("ManagedElement:ref=//" + localHost() + "/root/kyv/qel/smi_15:"), std::string::npos);
      EXPECT_NE(text.find(c.elements[i]), std::string::npos) << text;
    }
  }
}

TEST_F(Profiles, TheHostReachesItsProfileThroughTheAssociation) {
  CMPIObjectPath* host =
      p->path(kNs, "QEL_HostComputerSystem", {{"CreationClassName", "QEL_HostComputerSystem"}, {"Name", "hostA"}});
  const Answer references = p->references(host, "QEL_HostComputerSystemConformsToProfile");
  ASSERT_EQ(references.instances.size(), 1u);
  const Answer far = p->associatorNames(host, "QEL_HostComputerSystemConformsToProfile");
  ASSERT_EQ(far.paths.size(), 1u);
  EXPECT_EQ(normalised(far.paths),
            "//HOST/" + std::string(kInterop) + ":QEL_RegisteredProfile.InstanceID:string=\"SNIA+BaseServer+1.0.0\"\n");
  // Another host's system is no end of it.
  CMPIObjectPath* other =
      p->path(kNs, "QEL_HostComputerSystem", {{"CreationClassName", "QEL_HostComputerSystem"}, {"Name", "hostB"}});
  EXPECT_TRUE(p->references(other, "QEL_HostComputerSystemConformsToProfile").instances.empty());
}

}  // namespace
}  // namespace hhrtest
