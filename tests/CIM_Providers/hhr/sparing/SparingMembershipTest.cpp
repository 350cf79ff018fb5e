// The associations between redundancy sets and chunk extents, over the
// provider's own end classes behind the framework facade and chunk lists as
// the controllers keep them; and the failover membership's pair test.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/sparing/QELFailOverMemberOfCollection.h"
#include "tests/CIM_Providers/hhr/extents/FacadeWithHhrPlugins.h"

namespace hhrtest {
namespace {

constexpr const char* kDedicatedMember = "QEL_DedicatedMemberOfCollection";
constexpr const char* kIsSpare = "QEL_GlobalIsSpare";
constexpr const char* kGlobalMember = "QEL_GlobalMemberOfCollection";
constexpr const char* kDedicatedSet = "QEL_DedicatedStorageRedundancySet";
constexpr const char* kGlobalSet = "QEL_GlobalStorageRedundancySet";
constexpr const char* kChunk = "QEL_ConcreteStorageExtent";

// Pool 0_1 (RAID 5) of chunks on 0_0_1 and 0_0_2 with a dedicated spare on
// 0_0_5; 0_2 (RAID 0) on 0_0_2; 0_3 (simple volume) on 0_0_3; 1_0 (RAID 1)
// on 1_0_1. Global spares on 0_0_6, 1_0_2 and 1_0_3; a free segment on 0_0_1.
const ChunkFacts kA{"0_0_1", 2048, 1000, "0_1", 1, 0};
// Shares drive 0_0_1 with kA but has no pool, type 2 and no group place. The drive's list
// therefore holds a chunk that must not turn up in any association.
const ChunkFacts kFree{"0_0_1", 9000, 50, std::nullopt, 2, kNoGroup, 0, kNoGroup};
const ChunkFacts kB{"0_0_2", 2048, 1000, "0_1", 1, 1};
// Lies on the same drive as kB but in another pool, so membership cannot be decided by the drive
// alone.
const ChunkFacts kC{"0_0_2", 4096, 500, "0_2", 1, 0};
const ChunkFacts kE{"0_0_3", 2048, 500, "0_3", 1, 0};
// Differs from the global spares below in having a pool. All of them have type 3 and kNoGroup, so
// it is the pool that decides between a dedicated and a global spare.
const ChunkFacts kDedicatedSpare{"0_0_5", 2048, 1000, "0_1", 3, kNoGroup};
const ChunkFacts kG0{"0_0_6", 64, 1000, std::nullopt, 3, kNoGroup};
const ChunkFacts kD{"1_0_1", 2048, 700, "1_0", 1, 0};
const ChunkFacts kG1a{"1_0_2", 64, 700, std::nullopt, 3, kNoGroup};
const ChunkFacts kG1b{"1_0_3", 64, 700, std::nullopt, 3, kNoGroup};

class SparingMembershipTest : public FacadeWithHhrPlugins {
 protected:
  void SetUp() override {
    doubles.cache.objects[QEL_OBJ_CONTROLLER] = {controllerView("0"), controllerView("1")};
    std::vector<CIMInstance>& drives = doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE];
    // The failover test reaches into this list by position: index 0 has to stay 0_0_1 and index 1
    // has to stay 0_0_2.
    for (const char* drive : {"0_0_1", "0_0_2", "0_0_3", "0_0_5", "0_0_6", "1_0_1", "1_0_2", "1_0_3"}) {
      drives.push_back(driveView(drive, true));
    }
    // The second argument is the pool's level: 5, 0 and 1 for those RAID levels and 15 for the
    // simple volume. The global membership depends on it, because 0_2 and 0_3 are left out there
    // on account of their level.
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolView("0_1", 5, 2000), poolView("0_2", 0, 500),
                                                   poolView("0_3", 15, 500), poolView("1_0", 1, 700)};
    // Holds the same chunks from two sides: ids of three parts are drives, ids of two parts are
    // pools. The two have to agree. kB, for one, stands under drive 0_0_2 and under pool 0_1, and
    // a chunk added to one side needs its entry on the other.
    const std::map<std::string, std::vector<ChunkFacts>> lists = {
        {"0_0_1", {kA, kFree}}, {"0_0_2", {kB, kC}}, {"0_0_3", {kE}},   {"0_0_5", {kDedicatedSpare}},
        {"0_0_6", {kG0}},       {"1_0_1", {kD}},     {"1_0_2", {kG1a}}, {"1_0_3", {kG1b}},
        {"0_1", {kA, kB, kDedicatedSpare}},          {"0_2", {kC}},     {"0_3", {kE}},
        {"1_0", {kD}}};
    for (const auto& list : lists) doubles.gateway.answers[list.first].chunks = chunkRecords(list.second);
    startFacade();
  }

  // Builds the path from the facts alone and does not ask whether the chunk is in a list, which
  // lets a test name one that is gone. The controller number is the first character of the drive
  // id, so 0_0_5 gives qelController_0; a controller number of two digits would be cut short.
  static CIMObjectPath chunkPath(const ChunkFacts& c) {
    return requestPath(kChunk, {fwtest::keyOf("SystemCreationClassName", "QEL_ControllerComputerSystem"),
                                fwtest::keyOf("SystemName", "qelController_" + c.drive.substr(0, 1)),
                                fwtest::keyOf("CreationClassName", "QEL_StorageExtent"),
                                fwtest::keyOf("DeviceID", chunkId(c))});
  }
  // Class and id are combined unchecked. The tests use this for sets that do not exist and for an
  // id under the wrong class.
  static CIMObjectPath setPath(const char* className, const std::string& id) {
    return requestPath(className, {fwtest::keyOf("InstanceID", id)});
  }
  // The identifying key of a path: its InstanceID or DeviceID.
  static std::string idOf(const CIMObjectPath& path) {
    for (const CIMProperty& key : path.getKeyBindings()) {
      if (key.getName() == "InstanceID" || key.getName() == "DeviceID") return fwtest::stringValue(key);
    }
    // Marks a path that has neither key, so that the comparison fails visibly.
    return "?";
  }
  // "<role>=<id> ..." per association, with any further properties.
  static std::string describe(const CIMInstance& association) {
    std::string text;
    for (const CIMProperty& property : association.getPropertyList()) {
      text += text.empty() ? "" : " ";
      // References are shown by the id of the end they point to. Anything else is read as a
      // uint16, which fits the two extra properties of the spare association, shown as
      // SpareStatus=2 and FailoverSupported=2.
      if (property.getType() == PDT_REFERENCE) {
        text += property.getName() + "=" + idOf(property.getObjectPathValue().m_data.front());
      } else {
        text += property.getName() + "=" + std::to_string(property.getUint16Value().m_data.front());
      }
    }
    return text;
  }
  // Enumerates instances and names in one go and checks them against each other before it returns
  // the descriptions. Each test that calls it thereby also checks that both calls give the same
  // paths in the same order. If the first call raises an error, the names are not asked for.
  std::vector<std::string> enumerated(const std::string& associationClass) {
    CIMObjectPath path = requestPath(associationClass);
    std::vector<CIMInstance> found;
    plugin(associationClass).enumerateInstances(path, found, false);
    std::vector<CIMObjectPath> names;
    plugin(associationClass).enumerateInstanceNames(path, names);
    // An ASSERT macro needs a function that returns void, so this check cannot stop the helper.
    // The loop below therefore tests the index before it reads a name.
    EXPECT_EQ(names.size(), found.size());
    std::vector<std::string> out;
    for (size_t i = 0; i < found.size(); ++i) {
      const CIMObjectPath own = found[i].getPath();
      // The association's own path has to carry the host, namespace and class of the request, in
      // addition to its two references.
      EXPECT_EQ(own.getHostName(), "hostA");
      EXPECT_EQ(own.getNameSpace(), "root/kyv/qel/smi_15");
      EXPECT_EQ(own.getClassName(), associationClass);
      if (i < names.size()) { EXPECT_TRUE(names[i] == own) << associationClass << " " << i; }
      out.push_back(describe(found[i]));
    }
    return out;
  }
  // Returns the far ends as "class(id)", the form that set() and chunk() produce for the expected
  // values. The filters default to empty, which means no restriction. The arguments are taken by
  // value, so the call works on copies.
  std::vector<std::string> associated(const std::string& associationClass, CIMObjectPath source,
                                      std::string role = "", std::string resultRole = "",
                                      std::string resultClass = "") {
    std::string assocClass = associationClass;
    std::vector<CIMObjectPath> out;
    plugin(associationClass).associatorNames(source, assocClass, out, role, resultRole, resultClass);
    std::vector<std::string> found;
    for (const CIMObjectPath& path : out) found.push_back(path.getClassName() + "(" + idOf(path) + ")");
    return found;
  }
  std::vector<CIMInstance> got(const std::string& associationClass, std::vector<CIMProperty> keys) {
    CIMObjectPath path = requestPath(associationClass, std::move(keys));
    std::vector<CIMInstance> found;
    plugin(associationClass).getCIMInstance(path, found);
    return found;
  }
};

// Chooses the class by the beginning of the id: rfind with position 0 matches at the start or not
// at all. GlobalRedundancySet_0 gets the global class, while RedundancySet_0_1 gets the dedicated
// one.
std::string set(const std::string& id) { return std::string(id.rfind("Global", 0) == 0 ? kGlobalSet : kDedicatedSet) + "(" + id + ")"; }
std::string chunk(const ChunkFacts& c) { return std::string(kChunk) + "(" + chunkId(c) + ")"; }

// Covers three ways to choose the chunks. The dedicated membership takes those with a group place
// from each pool, the spare association takes pool-less chunks of type 3, and the global
// membership takes the grouped chunks of pools with redundancy and puts them under the set of
// their controller.
TEST_F(SparingMembershipTest, EachSetPairsWithItsMembersPoolByPool) {
  const struct Case {
    const char* association;
    std::vector<std::string> pairs;
  } cases[] = {
      // Grouped chunks only: the dedicated spare and the free segment are
      // no members.
      {kDedicatedMember,
       {"Collection=RedundancySet_0_1 Member=" + chunkId(kA), "Collection=RedundancySet_0_1 Member=" + chunkId(kB),
        "Collection=RedundancySet_0_2 Member=" + chunkId(kC), "Collection=RedundancySet_0_3 Member=" + chunkId(kE),
        "Collection=RedundancySet_1_0 Member=" + chunkId(kD)}},
      // Spares of no pool, drive by drive; the dedicated spare is none.
      {kIsSpare,
       {"Antecedent=" + chunkId(kG0) + " Dependent=GlobalRedundancySet_0 SpareStatus=2 FailoverSupported=2",
        "Antecedent=" + chunkId(kG1a) + " Dependent=GlobalRedundancySet_1 SpareStatus=2 FailoverSupported=2",
        "Antecedent=" + chunkId(kG1b) + " Dependent=GlobalRedundancySet_1 SpareStatus=2 FailoverSupported=2"}},
      // RAID 0 (0_2) and the simple volume (0_3) keep nothing redundantly.
      {kGlobalMember,
       {"Collection=GlobalRedundancySet_0 Member=" + chunkId(kA),
        "Collection=GlobalRedundancySet_0 Member=" + chunkId(kB),
        "Collection=GlobalRedundancySet_1 Member=" + chunkId(kD)}},
  };
  for (const Case& c : cases) EXPECT_EQ(enumerated(c.association), c.pairs) << c.association;

  // Without a global spare, nothing and no error.
  for (const char* drive : {"0_0_6", "1_0_2", "1_0_3"}) doubles.gateway.answers[drive].chunks.clear();
  EXPECT_TRUE(enumerated(kIsSpare).empty());
}

TEST_F(SparingMembershipTest, GetAnswersOnlyAPairThatExistsNow) {
  // Chunk kA of pool 0_1, used as the member in several rows so that the set is the thing that
  // varies.
  const CIMProperty member01 = referenceProperty("Member", chunkPath(kA));
  // Both keys must be references, their classes must fit, and the pair must be one that holds at
  // the moment. The right id under the wrong set class finds nothing, and neither does the chunk's
  // id given as text. GlobalRedundancySet_00 is not taken for set 0, because the id is compared as
  // written and not as a number.
  const struct Case {
    const char* what;
    const char* association;
    std::vector<CIMProperty> keys;
    size_t found;
  } cases[] = {
      {"dedicated pair", kDedicatedMember,
       {referenceProperty("Collection", setPath(kDedicatedSet, "RedundancySet_0_1")), member01}, 1},
      {"chunk of another pool", kDedicatedMember,
       {referenceProperty("Collection", setPath(kDedicatedSet, "RedundancySet_0_2")), member01}, 0},
      {"dedicated spare", kDedicatedMember,
       {referenceProperty("Collection", setPath(kDedicatedSet, "RedundancySet_0_1")),
        referenceProperty("Member", chunkPath(kDedicatedSpare))},
       0},
      {"set of another class", kDedicatedMember,
       {referenceProperty("Collection", setPath(kGlobalSet, "RedundancySet_0_1")), member01}, 0},
      {"no member", kDedicatedMember, {referenceProperty("Collection", setPath(kDedicatedSet, "RedundancySet_0_1"))},
       0},
      {"member as text", kDedicatedMember,
       {referenceProperty("Collection", setPath(kDedicatedSet, "RedundancySet_0_1")),
        fwtest::keyOf("Member", chunkId(kA))},
       0},
      {"global spare", kIsSpare,
       {referenceProperty("Antecedent", chunkPath(kG1b)),
        referenceProperty("Dependent", setPath(kGlobalSet, "GlobalRedundancySet_1"))},
       1},
      {"spare of another controller", kIsSpare,
       {referenceProperty("Antecedent", chunkPath(kG0)),
        referenceProperty("Dependent", setPath(kGlobalSet, "GlobalRedundancySet_1"))},
       0},
      {"controller written otherwise", kIsSpare,
       {referenceProperty("Antecedent", chunkPath(kG0)),
        referenceProperty("Dependent", setPath(kGlobalSet, "GlobalRedundancySet_00"))},
       0},
      {"global member", kGlobalMember,
       {referenceProperty("Collection", setPath(kGlobalSet, "GlobalRedundancySet_0")), member01}, 1},
      {"chunk of a RAID 0 pool", kGlobalMember,
       {referenceProperty("Collection", setPath(kGlobalSet, "GlobalRedundancySet_0")),
        referenceProperty("Member", chunkPath(kC))},
       0},
      {"no collection", kGlobalMember, {member01}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<CIMInstance> found = got(c.association, c.keys);
    // Has to be an ASSERT, since the checks below read the first instance.
    ASSERT_EQ(found.size(), c.found) << c.what;
    // Rows that expect no pair have nothing further to compare.
    if (found.empty()) continue;
    // The answer holds the two references asked for.
    EXPECT_TRUE(found[0].getPropertyList()[0].getObjectPathValue().m_data.front() ==
                c.keys[0].getObjectPathValue().m_data.front())
        << c.what;
    EXPECT_EQ(found[0].getPath().getClassName(), c.association);
  }
}

// Runs the association from the set and from the chunk. A source that takes part in no pair, such
// as a spare, a set without a pool or a RAID 0 chunk, gives an empty list and no error.
TEST_F(SparingMembershipTest, AssociatorsLeadFromEitherEndThroughTheFilters) {
  const CIMObjectPath set01 = setPath(kDedicatedSet, "RedundancySet_0_1");
  const CIMObjectPath global0 = setPath(kGlobalSet, "GlobalRedundancySet_0");
  // Controller 1 has two spares on two drives, so the expected pair of chunks shows that the
  // search goes on after the first hit.
  const CIMObjectPath global1 = setPath(kGlobalSet, "GlobalRedundancySet_1");
  const struct Case {
    const char* what;
    const char* association;
    CIMObjectPath source;
    // The end the source holds. For set01 that is Collection, so the role Member yields nothing,
    // although the set does have members. Upper and lower case make no difference.
    const char* role;
    // The end that the results hold, hence the opposite of the role: from set01, Member finds both
    // chunks while Collection finds nothing. An unknown name such as Nothing leaves no result and
    // is not ignored.
    const char* resultRole;
    // The class of the far end, again compared without regard to case. Naming the source's own
    // class finds nothing, since the far end is a chunk.
    const char* resultClass;
    std::vector<std::string> found;
  } cases[] = {
      {"set to members", kDedicatedMember, set01, "", "", "", {chunk(kA), chunk(kB)}},
      {"other controller's set", kDedicatedMember, setPath(kDedicatedSet, "RedundancySet_1_0"), "", "", "",
       {chunk(kD)}},
      {"set of no pool", kDedicatedMember, setPath(kDedicatedSet, "RedundancySet_9_9"), "", "", "", {}},
      {"set without a pool id", kDedicatedMember, setPath(kDedicatedSet, "RedundancySet"), "", "", "", {}},
      {"member to set", kDedicatedMember, chunkPath(kB), "", "", "", {set("RedundancySet_0_1")}},
      {"dedicated spare", kDedicatedMember, chunkPath(kDedicatedSpare), "", "", "", {}},
      {"role of the other end", kDedicatedMember, set01, "Member", "", "", {}},
      {"role in other case", kDedicatedMember, set01, "collection", "", "", {chunk(kA), chunk(kB)}},
      {"own role", kDedicatedMember, set01, "Collection", "", "", {chunk(kA), chunk(kB)}},
      {"result class lower case", kDedicatedMember, set01, "", "Member", "qel_concretestorageextent",
       {chunk(kA), chunk(kB)}},
      {"result class as written", kDedicatedMember, set01, "", "Member", kChunk, {chunk(kA), chunk(kB)}},
      {"result role alone", kDedicatedMember, set01, "", "Member", "", {chunk(kA), chunk(kB)}},
      {"result role no end has", kDedicatedMember, set01, "", "Nothing", "", {}},
      {"result role of the source's end", kDedicatedMember, set01, "", "Collection", "", {}},
      {"result class of the source's end", kDedicatedMember, set01, "", "", "QEL_DedicatedStorageRedundancySet", {}},
      {"member, result role alone", kDedicatedMember, chunkPath(kB), "", "Collection", "",
       {set("RedundancySet_0_1")}},
      {"source class in other case", kDedicatedMember, setPath("qel_dedicatedstorageredundancyset", "RedundancySet_0_1"),
       "", "", "", {chunk(kA), chunk(kB)}},
      {"set to its spares", kIsSpare, global1, "", "", "", {chunk(kG1a), chunk(kG1b)}},
      {"spare to set", kIsSpare, chunkPath(kG0), "", "", "", {set("GlobalRedundancySet_0")}},
      {"spare of a pool", kIsSpare, chunkPath(kDedicatedSpare), "", "", "", {}},
      {"ordinary chunk", kIsSpare, chunkPath(kA), "", "", "", {}},
      {"set of no controller", kIsSpare, setPath(kGlobalSet, "GlobalRedundancySet_7"), "", "", "", {}},
      {"spare, role of the set", kIsSpare, chunkPath(kG0), "Dependent", "", "", {}},
      {"set to redundant members", kGlobalMember, global0, "", "", "", {chunk(kA), chunk(kB)}},
      {"chunk to set", kGlobalMember, chunkPath(kD), "", "", "", {set("GlobalRedundancySet_1")}},
      {"chunk of RAID 0", kGlobalMember, chunkPath(kC), "", "", "", {}},
      {"chunk of a simple volume", kGlobalMember, chunkPath(kE), "", "", "", {}},
      {"global set, role Member", kGlobalMember, global0, "Member", "", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(associated(c.association, c.source, c.role, c.resultRole, c.resultClass), c.found) << c.what;
  }
}

TEST_F(SparingMembershipTest, AChunkThatNoLongerResolvesAndTheTraceLines) {
  // Names an existing drive and pool, but the second value, 777, occurs in no list. The id is
  // therefore well formed and fails at the lookup, not at the parsing.
  const ChunkFacts gone{"0_0_1", 777, 10, "0_1", 1, 0};
  const std::pair<uint32_t, std::string> failed{1, "Mehtod call failed"};
  fwtest::LogCapture log;
  // From a chunk that cannot be found, both memberships raise an error instead of answering with
  // an empty list. This differs from the dedicated spare above, which exists and simply has no
  // set.
  EXPECT_EQ(raised([&] { associated(kDedicatedMember, chunkPath(gone)); }), failed);
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug("Dependent ObjectPath Corrupted")));
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug("Entering QELDedicatedMemberOfCollection::associators")));
  // The error leaves associators before its closing line, so the trace shows an entry without an
  // exit. The same holds for the global membership below.
  EXPECT_FALSE(log.has(fwtest::LogCapture::debug("Exiting QELDedicatedMemberOfCollection::associators")));
  EXPECT_EQ(raised([&] { associated(kGlobalMember, chunkPath(gone)); }), failed);
  EXPECT_FALSE(log.has(fwtest::LogCapture::debug("QELGlobalMemberOfCollection::associators Exit")));
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug("QELGlobalMemberOfCollection::associatorNames Enter")));
  // The spare association finds nothing for it and ends at once.
  EXPECT_TRUE(associated(kIsSpare, chunkPath(gone)).empty());
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug("Entering QELGlobalIsSpare::associators")));
  EXPECT_FALSE(log.has(fwtest::LogCapture::debug("Exiting QELGlobalIsSpare::associators")));
  // This exit line does appear: the inner associators ends early with nothing found, no error is
  // raised, and associatorNames runs to its end.
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug("Exiting QELGlobalIsSpare::associatorNames")));

  // Without this, lines left from the failing calls could satisfy the checks below, for instance
  // the Entering line of the dedicated associators.
  log.reset();
  // The results are of no interest here. This one call produces the lines of enumerateInstances
  // and of enumerateInstanceNames, because the helper runs both.
  enumerated(kGlobalMember);
  associated(kDedicatedMember, chunkPath(kA));
  for (const char* line :
       {"QELGlobalMemberOfCollection::enumerateInstances Enter", "QELGlobalMemberOfCollection::enumerateInstances Exit",
        "QELGlobalMemberOfCollection::enumerateInstanceNames Exit",
        "Entering QELDedicatedMemberOfCollection::associators", "Exiting QELDedicatedMemberOfCollection::associators"}) {
    EXPECT_TRUE(log.has(fwtest::LogCapture::debug(line))) << line;
  }
  // Only the dedicated association's associators writes lines.
  EXPECT_EQ(log.count(fwtest::LogCapture::debug("Entering QELDedicatedMemberOfCollection::associatorNames")), 0u);
}

// The outcome depends on the association and on the call. Enumerating the dedicated membership
// raises an error, while the global one gives an empty list for enumeration and get and raises an
// error for associators.
TEST_F(SparingMembershipTest, WithoutTheCache) {
  doubles.hasCache = false;
  EXPECT_EQ(raised([&] { enumerated(kDedicatedMember); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_DedicatedMemberOfCollection")));
  EXPECT_TRUE(enumerated(kGlobalMember).empty());
  // The message names the class of the set, not that of the association as in the dedicated case
  // above.
  EXPECT_EQ(raised([&] { associated(kGlobalMember, setPath(kGlobalSet, "GlobalRedundancySet_0")); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_GlobalStorageRedundancySet")));
  EXPECT_TRUE(got(kGlobalMember, {referenceProperty("Collection", setPath(kGlobalSet, "GlobalRedundancySet_0")),
                                  referenceProperty("Member", chunkPath(kA))})
                  .empty());
}

// The failover membership: an extent of the collection's controller whose
// drive the drive view holds in error.
TEST_F(SparingMembershipTest, FailoverMembersAreExtentsOnDrivesInError) {
  // A reference into the cache, so the statuses added below change the very drive views that the
  // membership looks up. A copy would leave the cached drives without a status.
  std::vector<CIMInstance>& drives = doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE];
  // By the cases below, status 6 puts the drive in error, while the 2 on the next drive counts as
  // OK. The remaining drives get no status and are not taken to be in error.
  drives[0].addProperty(uint16ArrayProperty("DDOperationalStatus", {6}));  // 0_0_1
  drives[1].addProperty(uint16ArrayProperty("DDOperationalStatus", {2}));  // 0_0_2
  CIMInstance collection0("QEL_FailoverStorageExtentsCollection");
  collection0.addProperty(stringProperty("InstanceID", "FailOverExtentsCollection_0", true));
  CIMInstance collection1("QEL_FailoverStorageExtentsCollection");
  collection1.addProperty(stringProperty("InstanceID", "FailOverExtentsCollection_1", true));
  // An extent with a DeviceID alone is enough, because the drive has to be found from that id, be
  // it a chunk's id or the drive's own.
  auto extent = [](const std::string& id) {
    CIMInstance e("QEL_StorageExtent");
    e.addProperty(stringProperty("DeviceID", id, true));
    return e;
  };
  const struct Case {
    const char* what;
    // A reference keeps the collection changeable even though the case is const, so it can be
    // passed on directly. The member is held by value and is const here, which is why the loop
    // copies it first.
    CIMInstance& collection;
    CIMInstance member;
    // True takes both conditions together: the extent belongs to the collection's controller and
    // its drive is in error. kA lies on the failing drive 0_0_1 and still does not belong to
    // collection 1, and kB belongs to controller 0 but its drive is OK.
    bool related;
  } cases[] = {
      {"chunk on a drive in error", collection0, extent(chunkId(kA)), true},
      {"the drive's own extent", collection0, extent("0_0_1"), true},
      {"collection of another controller", collection1, extent(chunkId(kA)), false},
      {"drive reported OK", collection0, extent(chunkId(kB)), false},
      {"drive without a status", collection0, extent("0_0_3"), false},
      {"drive not cached", collection0, extent("0_0_9"), false},
      {"no DeviceID", collection0, CIMInstance("QEL_StorageExtent"), false},
  };
  // Built and called directly, without the facade, to test the decision on a single pair. The
  // doubles set up by the fixture still supply the cached drives.
  QELFailOverMemberOfCollection failover;
  for (const Case& c : cases) {
    CIMInstance member = c.member;
    std::vector<CIMProperty> extra;
    EXPECT_EQ(failover.MatchInstances(c.collection, member, extra), c.related) << c.what;
    // Even a matching pair adds no property to the association beyond its two references.
    EXPECT_TRUE(extra.empty());
  }
  // No provider serves the member class: no instance.
  EXPECT_TRUE(enumerated("QEL_FailOverMemberOfCollection").empty());
}

}  // namespace
}  // namespace hhrtest
