// The associations from a controller to its sparing objects, over the
// provider's own end classes behind the framework facade.
#include <gtest/gtest.h>

#include "tests/CIM_Providers/hhr/extents/FacadeWithHhrPlugins.h"

namespace hhrtest {
namespace {

// Controllers 1 and 10 (a number that begins with the other's), a pool on
// each, and a second pool on 10.
class SparingAssociationTest : public FacadeWithHhrPlugins {
 protected:
  void SetUp() override {
    doubles.cache.objects[QEL_OBJ_CONTROLLER] = {controllerView("1"), controllerView("10")};
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolView("1_0", 1, 700), poolView("10_0", 1, 700),
                                                   poolView("10_1", 1, 700)};
    // An empty chunk list is still a successful read, and a pool that can be read is what a
    // dedicated set needs in order to exist. The pools have no spare, which does not matter for
    // these associations.
    for (const char* pool : {"1_0", "10_0", "10_1"}) doubles.gateway.answers[pool].chunks = {};
    // Comes last, when the cache and the gateway answers are in place.
    startFacade();
  }

  // "<role>=<the reference's identifying key>" for each reference of each
  // association instance.
  std::vector<std::string> enumerated(const std::string& associationClass) {
    CIMObjectPath path = requestPath(associationClass);
    std::vector<CIMInstance> out;
    plugin(associationClass).enumerateInstances(path, out, false);
    std::vector<std::string> pairs;
    for (const CIMInstance& association : out) {
      std::string text;
      for (const CIMProperty& reference : association.getPropertyList()) {
        const CIMObjectPath end = reference.getObjectPathValue().m_data.front();
        // Stays in the text if an end has neither of the two keys, so a wrongly built path shows
        // up in the comparison instead of vanishing.
        std::string id = "?";
        for (const CIMProperty& key : end.getKeyBindings()) {
          // Skips the class name and system keys, which do not tell objects of one controller
          // apart. A controller path is thus shown by its Name, qelController_10, and a redundancy
          // set by its InstanceID.
          if (key.getName() != "Name" && key.getName() != "InstanceID") continue;
          id = fwtest::stringValue(key);
          break;
        }
        text += (text.empty() ? "" : " ") + reference.getName() + "=" + id;
      }
      pairs.push_back(text);
    }
    return pairs;
  }
};

TEST_F(SparingAssociationTest, EachControllerRelatesOnlyToItsOwnSparingObjects) {
  // Matching ids by their beginning would pair controller 1 with RedundancySet_10_0 as well. The
  // whole list is compared, in order, so such an extra pair fails the test just as a missing one
  // does.
  const struct Case {
    const char* association;
    std::vector<std::string> pairs;
  } cases[] = {
      {"QEL_DedicatedHostedCollection",
       {"Antecedent=qelController_1 Dependent=RedundancySet_1_0",
        "Antecedent=qelController_10 Dependent=RedundancySet_10_0",
        "Antecedent=qelController_10 Dependent=RedundancySet_10_1"}},
      {"QEL_GlobalStorageRedundancyCollection",
       {"Antecedent=qelController_1 Dependent=GlobalRedundancySet_1",
        "Antecedent=qelController_10 Dependent=GlobalRedundancySet_10"}},
      {"QEL_FailOverHostedCollection",
       {"Antecedent=qelController_1 Dependent=FailOverExtentsCollection_1",
        "Antecedent=qelController_10 Dependent=FailOverExtentsCollection_10"}},
      {"QEL_HostedSpareConfigurationService",
       {"Antecedent=qelController_1 Dependent=SpareConfigService_1",
        "Antecedent=qelController_10 Dependent=SpareConfigService_10"}},
      {"QEL_SpareConfCapElementCapabilities",
       {"ManagedElement=qelController_1 Capabilities=SpareConfigurationCapabilities_1",
        "ManagedElement=qelController_10 Capabilities=SpareConfigurationCapabilities_10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(enumerated(c.association), c.pairs) << c.association;
}

TEST_F(SparingAssociationTest, AssociatorsFromAControllerFollowTheRoles) {
  const CIMObjectPath controller =
      requestPath("QEL_ControllerComputerSystem", {fwtest::keyOf("CreationClassName", "QEL_ControllerComputerSystem"),
                                                   fwtest::keyOf("Name", "qelController_10")});
  // The role names the end that the source itself holds. The controller is the ManagedElement, so
  // asking with that role or with none finds its capabilities, while Capabilities is the other end
  // and finds nothing.
  const struct Case {
    const char* role;
    std::vector<std::string> found;
  } cases[] = {
      {"", {"SpareConfigurationCapabilities_10"}},
      {"ManagedElement", {"SpareConfigurationCapabilities_10"}},
      {"Capabilities", {}},
  };
  for (const Case& c : cases) {
    // Each case works on copies of its own, so nothing the call does to its arguments can reach
    // the next case. The empty string passed twice leaves the result unfiltered.
    std::string association = "QEL_SpareConfCapElementCapabilities";
    std::vector<CIMObjectPath> out;
    CIMObjectPath source = controller;
    std::string role = c.role;
    std::string none;
    plugin(association).associatorNames(source, association, out, role, none, none);
    std::vector<std::string> found;
    // Taking the first key is enough because a capabilities path has InstanceID as its single key.
    for (const CIMObjectPath& path : out) found.push_back(fwtest::stringValue(path.getKeyBindings().front()));
    EXPECT_EQ(found, c.found) << c.role;
  }
}

}  // namespace
}  // namespace hhrtest
