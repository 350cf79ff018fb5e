// Which registered subprofile each software identity conforms to, over the
// seeded drives and controllers: the order of the pairs, the namespaces of
// the instance and its two references, gets, and the requests from either
// end.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

// Checks an association whose instances pair a registered subprofile with a software identity.
// Expected pairs are put together from the identity classes' own enumerations and compared in
// order with a short form cut out of the instance texts. The remaining tests rebuild such a pair
// as a get path, then walk from one end to the other in both directions. Profiles live in the
// interop namespace and identities in the element namespace, so many checks turn on which
// namespace a reference names.
constexpr const char* kConformance = "QEL_SoftwareIdentityConformsToProfile";

class SoftwareConformance : public DriveTest {
 protected:
  // "<profile id> > <identity class> <identity id>" of each instance.
  static Ids pairsOf(const Answer& answer) {
    Ids pairs;
    for (const std::string& instance : answer.instances) {
      // The object path before the brace holds the same two references. Cutting it off leaves one
      // InstanceID ahead of ManagedElement and one after it, which lets the two halves be read
      // separately.
      const std::string body = instance.substr(instance.find('{'));
      const size_t element = body.find("ManagedElement:ref=");
      const std::string identity = body.substr(element);
      // The search starts at smi_15 to pass over the colon in "ManagedElement:ref=". From
      // "smi_15:QEL_DriverSoftwareIdentity.InstanceID" the class name is what lies between that
      // colon and the next dot. It relies on the identity being in a namespace that ends in
      // smi_15.
      const size_t colon = identity.find(':', identity.find("smi_15"));
      const std::string className = identity.substr(colon + 1, identity.find('.', colon) - colon - 1);
      // valuesOf is given each half as if it were a whole instance; its single result is the
      // InstanceID in that half.
      pairs.push_back(valuesOf({body.substr(0, element)}, "InstanceID")[0] + " > " + className + " " +
                      valuesOf({identity}, "InstanceID")[0]);
    }
    return pairs;
  }
  CMPIObjectPath* subProfile(const char* id) {
    return p->path(kInterop, "QEL_RegisteredSubProfile", {{"InstanceID", id}});
  }
};

TEST_F(SoftwareConformance, DriveIdentitiesFirstThenTheControllersAndTheProvider) {
  const Answer all = p->enumerate(p->path(kNs, kConformance));
  ASSERT_EQ(all.rc, CMPI_RC_OK) << all.message;
  Ids expected;
  for (const char* drive : {"0_0_1", "0_0_2", "0_1_2", "1_0_1", "1_0_2", "1_0_20"}) {
    expected.push_back(std::string("SNIA+DiskDriveLite+1.5.0 > QEL_DiskDriveSoftwareIdentity ") + drive);
  }
  const std::string inventory = "DMTF+SoftwareInventory+1.0.0 > ";
  // Pairs are grouped by kind before controller: both firmware identities, both drivers, then both
  // BIOS ones.
  for (const char* kind : {"Firmware", "Driver", "Bios"}) {
    for (const char* n : {"0", "1"}) {
      const Answer identity = p->names(p->path(kNs, std::string("QEL_") + kind + "SoftwareIdentity"));
      ASSERT_EQ(identity.paths.size(), 2u) << kind;
      // The ids are read from the identity class, so the test does not fix their text. n[0] - '0'
      // turns "1" into index 1, and the size assertion above keeps that index in range.
      expected.push_back(inventory + "QEL_" + kind + "SoftwareIdentity " + valuesOf(identity.paths, "InstanceID")[n[0] - '0']);
    }
  }
  const Answer application = p->names(p->path(kNs, "QEL_ApplicationSoftwareIdentity"));
  ASSERT_EQ(application.paths.size(), 1u);
  // The provider's own identity closes the list: 6 drives, 3 kinds for 2 controllers and this one
  // make 13 pairs.
  expected.push_back(inventory + "QEL_ApplicationSoftwareIdentity " + valuesOf(application.paths, "InstanceID")[0]);
  EXPECT_EQ(pairsOf(all), expected);

  // The instance lies in the namespace asked in, its references in the
  // profiles' and the identities' own; a request path with keys changes
  // nothing.
  const Answer interop = p->enumerate(p->path(kInterop, kConformance, {{"ConformantStandard", "x"}}));
  ASSERT_EQ(interop.instances.size(), expected.size());
  const std::string& first = interop.instances[0];
  // These texts are not normalised, so the real host name is built into the expected start; a
  // result of 0 means the instance begins with it.
  EXPECT_EQ(first.find("//" + localHost() + "/root/interop:" + kConformance + ".ConformantStandard:ref=//" +
                       localHost() + "/root/interop:QEL_RegisteredSubProfile.InstanceID:string=\"SNIA+"),
            0u)
      << first;
  EXPECT_NE(first.find("ManagedElement:ref=//" + localHost() + "/root/kyv/qel/smi_15:QEL_DiskDriveSoftwareIdentity."),
            std::string::npos)
      << first;
  EXPECT_EQ(p->names(p->path(kNs, kConformance)).paths.size(), expected.size());
}

TEST_F(SoftwareConformance, GetsByTheReferencesWhateverTheirHostOrNamespace) {
  const Answer names = p->names(p->path(kNs, kConformance));
  ASSERT_FALSE(names.paths.empty());
  // The identity is always drive 1_0_20; the profile id and the two namespaces are what the cases
  // vary.
  const auto pairPath = [&](const char* profileNs, const char* identityNs, const char* profileId) {
    return p->broker.newPath(
        kNs, kConformance,
        {{"ConformantStandard",
          SimBroker::reference(p->path(profileNs, "QEL_RegisteredSubProfile", {{"InstanceID", profileId}}))},
         {"ManagedElement",
          SimBroker::reference(p->path(identityNs, "QEL_DiskDriveSoftwareIdentity", {{"InstanceID", "1_0_20"}}))}});
  };
  struct Case {
    const char* profileNs;
    const char* identityNs;
    const char* profileId;
    size_t found;
  };
  // The second case gives both references a namespace their objects are not in and is still found.
  // In the third both ends exist, but a drive identity is paired with the other subprofile, so the
  // get finds nothing.
  const Case cases[] = {
      {kInterop, kNs, "SNIA+DiskDriveLite+1.5.0", 1},
      {kNs, "root/other", "SNIA+DiskDriveLite+1.5.0", 1},
      {kInterop, kNs, "DMTF+SoftwareInventory+1.0.0", 0},
  };
  for (const Case& c : cases) {
    const Answer got = p->get(pairPath(c.profileNs, c.identityNs, c.profileId));
    EXPECT_EQ(got.rc, c.found == 0 ? CMPI_RC_ERR_NOT_FOUND : CMPI_RC_OK) << got.message;
    EXPECT_EQ(got.instances.size(), c.found) << c.profileNs << " " << c.identityNs << " " << c.profileId;
  }
}

TEST_F(SoftwareConformance, FromASubprofileToItsIdentitiesAndBack) {
  const Answer identities = p->associatorNames(subProfile("DMTF+SoftwareInventory+1.0.0"), kConformance);
  ASSERT_EQ(identities.rc, CMPI_RC_OK) << identities.message;
  // Firmware, driver and BIOS for two controllers plus the provider's identity make 7; the six
  // drive identities belong to the other subprofile.
  EXPECT_EQ(identities.paths.size(), 7u);
  for (const std::string& path : identities.paths) {
    EXPECT_NE(path.find("/root/kyv/qel/smi_15:QEL_"), std::string::npos) << path;
  }
  const Answer driver = p->names(p->path(kNs, "QEL_DriverSoftwareIdentity"));
  ASSERT_EQ(driver.paths.size(), 2u);
  // Takes the second driver identity, so the way back is tried from an end that is not first in
  // its list.
  const std::string driverId = valuesOf(driver.paths, "InstanceID")[1];
  const Answer profile = p->associatorNames(
      p->path(kNs, "QEL_DriverSoftwareIdentity", {{"InstanceID", driverId}}), kConformance);
  // Asked from the element namespace, the profile end is named in the
  // interop namespace, where the profiles are registered.
  EXPECT_EQ(normalised(profile.paths), "//HOST/" + std::string(kInterop) +
                                           ":QEL_RegisteredSubProfile.InstanceID:string=\"DMTF+SoftwareInventory+1.0.0\"\n");
  // No registered profile is an end.
  EXPECT_TRUE(p->references(p->path(kInterop, "QEL_RegisteredProfile", {{"InstanceID", "SNIA+HHRC+1.3.0"}}),
                            kConformance)
                  .instances.empty());
}

}  // namespace
}  // namespace hhrtest
