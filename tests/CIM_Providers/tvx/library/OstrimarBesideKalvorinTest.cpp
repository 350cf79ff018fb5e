// Both providers in one object manager: each answers its own requests, and
// the tiering provider's library exports only its list, sharing no name with
// the RAID provider's but the allocation operators.
#include <cstdio>
#include <set>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"

namespace ostrimartest {
namespace {

// The demangled names a library defines in its dynamic symbol table.
std::set<std::string> dynamicDefinitions(const std::string& library) {
  std::set<std::string> names;
  // An nm that cannot open the library prints no definitions, so a wrong path comes back as an
  // empty set, not as an error.
  FILE* nm = popen(("nm -D --defined-only --demangle '" + library + "'").c_str(), "r");
  if (nm == nullptr) return names;
  char line[4096];
  while (fgets(line, sizeof line, nm) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // "<address> <type> <name>"
    const size_t first = text.find(' ');
    const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    // Only the first two spaces split the line, because demangled names hold spaces themselves:
    // "00001a20 T operator new(unsigned long)" gives "operator new(unsigned long)". A line with
    // fewer than two spaces adds nothing.
    if (second != std::string::npos) names.insert(text.substr(second + 1));
  }
  pclose(nm);
  return names;
}

bool isAllocationOperator(const std::string& name) {
  // A match at position 0 is a prefix test, so the array, sized and aligned forms count too, such
  // as "operator new[](unsigned long)".
  return name.rfind("operator new", 0) == 0 || name.rfind("operator delete", 0) == 0;
}

TEST(OstrimarBesideKalvorin, ExportsOnlyItsList) {
  std::set<std::string> exported;
  for (const std::string& name : dynamicDefinitions(OSTRIMAR_LIBRARY)) {
    if (!isAllocationOperator(name)) exported.insert(name);
  }
  // The sets must be equal, so an export added and an export lost both fail. The last name is
  // spelled as nm demangles a libstdc++ string and must match to the character.
  EXPECT_EQ(exported, (std::set<std::string>{
                          "Ostrimar_Create_AssociationMI", "Ostrimar_Create_IndicationMI",
                          "Ostrimar_Create_InstanceMI", "Ostrimar_Create_MethodMI", "ostrimarUseSeams",
                          "tvx::cim::adap::cmpi::g_cimPGSMIS5RegProfObjPath",
                          "tvx::cim::adap::cmpi::g_cimPGServer5RegProfObjPath",
                          "zelt::setSystemRoot(std::__cxx11::basic_string<char, std::char_traits<char>, "
                          "std::allocator<char> > const&)"}));
  const std::set<std::string> kalvorin = dynamicDefinitions(KALVORIN_TEST_PROVIDER);
  // Without this check an empty set would let the loop below pass without comparing anything.
  ASSERT_FALSE(kalvorin.empty());
  for (const std::string& name : dynamicDefinitions(OSTRIMAR_LIBRARY)) {
    if (kalvorin.count(name) != 0) {
      EXPECT_TRUE(isAllocationOperator(name)) << name;
    }
  }
}

TEST(OstrimarBesideKalvorin, EachAnswersItsOwnRequests) {
  LoadedOstrimar tiering(OSTRIMAR_TEST_PROVIDER);
  ASSERT_TRUE(tiering.host.loaded()) << tiering.host.error();
  // This host takes the tiering provider's broker, which puts both providers under one object
  // manager. Declared after tiering, it is destroyed first, while that broker still exists.
  SimProviderHost raid(tiering.broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
  ASSERT_TRUE(raid.loaded()) << raid.error();
  tiering.createAll();
  CMPIInstanceMI* raidInstances = raid.createInstanceMI();
  ASSERT_NE(raidInstances, nullptr);
  EXPECT_STREQ(raidInstances->ft->miName, "instanceKalvorin");

  auto enumerate = [&](CMPIInstanceMI* mi, const char* nameSpace, const char* className) {
    SimResult* result = tiering.broker.newResult();
    const CMPIStatus status = mi->ft->enumerateInstances(mi, tiering.broker.newContext(), &result->face,
                                                         tiering.broker.newPath(nameSpace, className), nullptr);
    // OK is expected for a foreign class too: it must show as zero instances, not as a failed
    // call.
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("instance").size();
  };
  EXPECT_EQ(enumerate(tiering.instance, kNs, "TVX_LogicalDevice"), 1u);
  EXPECT_EQ(enumerate(raidInstances, "root/kyv/qel/smi_15", "QEL_HostComputerSystem"), 3u);
  // Neither knows the other's classes.
  EXPECT_EQ(enumerate(tiering.instance, kNs, "QEL_HostComputerSystem"), 0u);
  EXPECT_EQ(enumerate(raidInstances, "root/kyv/qel/smi_15", "TVX_LogicalDevice"), 0u);
  // Deletes: the RAID provider refuses them itself, the tiering provider
  // through its class.
  for (CMPIInstanceMI* mi : {tiering.instance, raidInstances}) {
    SimResult* result = tiering.broker.newResult();
    // Both providers get the same tiering path, so the RAID provider must refuse even for a class
    // it does not know.
    EXPECT_EQ(mi->ft->deleteInstance(mi, tiering.broker.newContext("root"), &result->face,
                                     tiering.broker.newPath(kNs, "TVX_LogicalDevice",
                                                            {{"Name", tiering.broker.text("ld1")}}))
                  .rc,
              CMPI_RC_ERR_NOT_SUPPORTED);
  }
  tiering.cleanUpEveryMI();
  // The RAID instance was made outside createAll and needs its own cleanup call; the 1 tells it
  // that the object manager is terminating.
  raidInstances->ft->cleanup(raidInstances, tiering.broker.newContext(), 1);
  // Read last, so that faults recorded during either cleanup count as well.
  EXPECT_TRUE(tiering.broker.faults().empty());
}

}  // namespace
}  // namespace ostrimartest
