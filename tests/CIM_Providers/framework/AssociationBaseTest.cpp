// Association plug-ins: pairing the instances of two end classes, reached
// through the facade, and the reference and associator filters.
#include <set>

#include "CIM_Providers/framework/values/CIMException.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace fwtest;

namespace {

constexpr const char* kNs = "root/kyv/qel/smi_15";

// An instance without a DeviceID reads as an empty string instead of dereferencing null.
std::string idOf(CIMInstance& instance) {
  CIMProperty* id = instance.getPropertyByName("DeviceID");
  return id != nullptr ? stringValue(*id) : std::string();
}

// Settings and counters of one end class. They live outside the plug-in object because the
// plug-ins are created through registered factories, so a test has no constructor call in which to
// pass them.
struct EndConfig {
  std::vector<std::string> ids;
  // Ids that an enumeration still lists but a keyed request does not find, as if the object had
  // vanished between the two calls.
  std::set<std::string> hiddenFromGet;
  // Counts only requests without a DeviceID; keyed requests leave it alone.
  int enumerations = 0;
  bool fails = false;
};

// An end class: objects named by DeviceID; a keyed request gets its object.
template <int N>
class End : public AbstractInstanceProviderPlugin {
 public:
  // Each N is a class of its own and so has its own static config. The statics outlive a test,
  // which is why SetUp assigns every field again.
  static EndConfig& config() {
    static EndConfig c;
    return c;
  }
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override {
    EndConfig& c = config();
    // Thrown before the counter and before any object is added, so a failing request leaves no
    // trace in either.
    if (c.fails) throw CIMException(6, std::string("end failed"));
    // A path without a DeviceID key is expected to give an empty text here, and that is what marks
    // the request as an enumeration.
    std::string wanted = stringValue(path.getKey("DeviceID"));
    if (wanted.empty()) ++c.enumerations;
    for (const std::string& id : c.ids) {
      // Hidden ids are dropped only for keyed requests. With ids a1, a2 and a2 hidden, an
      // enumeration gives both, while a request for a2 gives nothing.
      if (!wanted.empty() && (id != wanted || c.hiddenFromGet.count(id))) continue;
      // The class name is a throwaway: the associator test expects the finished instance to be
      // called QEL_Card.
      CIMInstance object("Raw");
      object.addProperty(stringOf("DeviceID", id));
      objects.push_back(object);
    }
  }
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override {
    keys.push_back(keyOf("DeviceID", idOf(object)));
  }
  // ElementName is not on the raw object, so finding it in a result proves that this method took
  // part in building the instance.
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) override {
    others.push_back(stringOf("ElementName", "element " + idOf(object)));
  }
};

struct AssocConfig {
  std::string antecedent = "QEL_Card";
  std::string dependent = "QEL_PortController";
  // Each pair is antecedent id first, dependent id second. The order matters, as MatchInstances
  // looks up exactly that order.
  std::set<std::pair<std::string, std::string>> pairs;
  bool firstMatchOnly = false;
};

template <int N>
class Assoc : public AbstractAssociationProviderPlugin {
 public:
  // The flag is copied once, at construction. Changing config().firstMatchOnly afterwards has no
  // effect on a plug-in that already exists.
  Assoc() { m_firstMatchOnly = config().firstMatchOnly; }
  static AssocConfig& config() {
    static AssocConfig c;
    return c;
  }
  // Decides by looking the two ids up in the configured pairs. The extra property is added only on
  // a match and shows up as the third property of the association, behind the two references.
  bool MatchInstances(CIMInstance& a, CIMInstance& d, std::vector<CIMProperty>& extra) override {
    if (!config().pairs.count({idOf(a), idOf(d)})) return false;
    extra.push_back(CIMProperty("Weight", CIMValue<unsigned int>(7u, false, false), false, PDT_UINT32, false));
    return true;
  }
  std::string getAntecedent() override { return config().antecedent; }
  std::string getDependent() override { return config().dependent; }
  std::string getAntecedentPropertyName() override { return "Antecedent"; }
  std::string getDependentPropertyName() override { return "Dependent"; }
};

using Cards = End<1>;
using Ports = End<2>;
using Realizes = Assoc<1>;       // cards to ports
using FirstOnly = Assoc<2>;      // the same, first match only
using CardToCard = Assoc<3>;     // both ends the same class
using Orphaned = Assoc<4>;       // antecedent class without a plug-in
using PoolToVolume = Assoc<5>;   // only for the result-class rule

class AssociationBase : public FrameworkTest {
 protected:
  // The configs are filled before the factories are registered and the facade is started, because
  // an Assoc reads its flag in its constructor. The factory keys are lower case, while the
  // requests also use names such as QEL_Realizes.
  void SetUp() override {
    Cards::config() = EndConfig{{"a1", "a2"}, {}, 0, false};
    Ports::config() = EndConfig{{"d1", "d2"}, {}, 0, false};
    // a1 has two ports and d2 has two cards, so a filter applied to the wrong end gives a visibly
    // different list.
    const std::set<std::pair<std::string, std::string>> pairs{{"a1", "d1"}, {"a1", "d2"}, {"a2", "d2"}};
    Realizes::config() = AssocConfig{"QEL_Card", "QEL_PortController", pairs, false};
    FirstOnly::config() = AssocConfig{"QEL_Card", "QEL_PortController", pairs, true};
    // a1 is paired with itself as well as with a2, which only an association with the same class
    // at both ends allows.
    CardToCard::config() = AssocConfig{"QEL_Card", "QEL_Card", {{"a1", "a1"}, {"a1", "a2"}}, false};
    Orphaned::config() = AssocConfig{"QEL_NoSuchClass", "QEL_PortController", pairs, false};
    PluginRegistrationTable::setFactory("qel_card", createPlugin<Cards>);
    PluginRegistrationTable::setFactory("qel_portcontroller", createPlugin<Ports>);
    PluginRegistrationTable::setFactory("qel_realizes", createPlugin<Realizes>);
    PluginRegistrationTable::setFactory("qel_associatedalarm", createPlugin<FirstOnly>);
    PluginRegistrationTable::setFactory("qel_logicalidentity", createPlugin<CardToCard>);
    PluginRegistrationTable::setFactory("qel_controlledby", createPlugin<Orphaned>);
    facade = &startFacade();
  }

  // The key must be registered, since the result is dereferenced. If it belongs to a plug-in that
  // is no association, the cast to a reference throws std::bad_cast.
  AbstractAssociationProviderPlugin& plugin(const char* key) {
    return dynamic_cast<AbstractAssociationProviderPlugin&>(*facade->getPlugIn(key));
  }
  // No key bindings, so such a path asks for the whole class.
  static CIMObjectPath classPath(const char* name) { return CIMObjectPath("h", kNs, name, {}); }
  static CIMObjectPath card(const std::string& id) { return CIMObjectPath("h", kNs, "QEL_Card", {keyOf("DeviceID", id)}); }
  static CIMObjectPath port(const std::string& id) {
    return CIMObjectPath("h", kNs, "QEL_PortController", {keyOf("DeviceID", id)});
  }
  // "a1-d2" for an association instance.
  static std::string pairOf(const CIMInstance& association) {
    // Relies on property 0 being the antecedent and property 1 the dependent. An instance without
    // them makes the lookup throw, so a leftover default instance in a list cannot pass unnoticed.
    std::vector<CIMObjectPath> a, d;
    association.getProperty(0).getObjectPathValue().getObjPathData(a);
    association.getProperty(1).getObjectPathValue().getObjPathData(d);
    return stringValue(a.at(0).getKey("DeviceID")) + "-" + stringValue(d.at(0).getKey("DeviceID"));
  }
  static std::vector<std::string> pairsOf(const std::vector<CIMInstance>& list) {
    std::vector<std::string> out;
    for (const CIMInstance& i : list) out.push_back(pairOf(i));
    return out;
  }
  // Takes the list by value because idOf needs instances it may modify, while callers may hold
  // const ones.
  static std::vector<std::string> idsOf(std::vector<CIMInstance> list) {
    std::vector<std::string> out;
    for (CIMInstance& i : list) out.push_back(idOf(i));
    return out;
  }

  FrameworkFacade* facade = nullptr;
};


TEST_F(AssociationBase, EnumerationPairsEveryAntecedentWithItsMatchingDependents) {
  CIMObjectPath path = classPath("qel_realizes");
  // Two default instances stand in for earlier results; the three pairs are added behind them,
  // giving 5.
  std::vector<CIMInstance> out(2);
  plugin("qel_realizes").enumerateInstances(path, out, false);
  ASSERT_EQ(out.size(), 5u) << "earlier entries stay in front";
  std::vector<CIMInstance> added(out.begin() + 2, out.end());
  EXPECT_EQ(pairsOf(added), (std::vector<std::string>{"a1-d1", "a1-d2", "a2-d2"}));

  const CIMInstance& first = added[0];
  EXPECT_EQ(first.getClassName(), "qel_realizes") << "the class as the request wrote it";
  ASSERT_EQ(first.getPropertyCount(), 3u);
  EXPECT_EQ(first.getProperty(0).getName(), "Antecedent");
  EXPECT_EQ(first.getProperty(0).getType(), PDT_REFERENCE);
  EXPECT_TRUE(first.getProperty(0).m_isKey);
  EXPECT_EQ(first.getProperty(1).getName(), "Dependent");
  EXPECT_EQ(first.getProperty(2).getName(), "Weight");
  EXPECT_EQ(first.getPath().getKeyBindings().size(), 2u);
  EXPECT_EQ(first.getPath().getKeyBindings()[0].getName(), "Antecedent");

  // Only the first match of each antecedent is kept: a1 stops at d1, so a1-d2 is missing, while a2
  // still gets d2. The path names another class, yet the pairing follows the plug-in that was
  // asked.
  std::vector<CIMInstance> firstOnly;
  plugin("qel_associatedalarm").enumerateInstances(path, firstOnly, false);
  EXPECT_EQ(pairsOf(firstOnly), (std::vector<std::string>{"a1-d1", "a2-d2"}));

  // One earlier name plus three pairs gives 4, so names are appended too.
  std::vector<CIMObjectPath> names(1);
  plugin("qel_realizes").enumerateInstanceNames(path, names);
  EXPECT_EQ(names.size(), 4u);
}

TEST_F(AssociationBase, GetFindsTheInstanceWhateverTheKeyOrder) {
  CIMObjectPath path = classPath("QEL_Realizes");
  std::vector<CIMInstance> all;
  plugin("qel_realizes").enumerateInstances(path, all, false);
  // Entry 1 is a1-d2 in enumeration order; keys[0] is its Antecedent and keys[1] its Dependent.
  std::vector<CIMProperty> keys = all[1].getPath().getKeyBindings();
  // Besides the key order, the host, the namespace and the case of the class name differ from the
  // enumerated path, and none of that may prevent the match.
  CIMObjectPath swapped("other", "elsewhere", "qel_REALIZES", {keys[1], keys[0]});
  std::vector<CIMInstance> out(3);
  plugin("qel_realizes").getCIMInstance(swapped, out);
  ASSERT_EQ(out.size(), 1u) << "the list is replaced";
  EXPECT_EQ(pairOf(out[0]), "a1-d2");

  // One key of two is not enough. The antecedent a1 alone would fit two instances, yet the result
  // must be empty.
  CIMObjectPath nothing("h", kNs, "QEL_Realizes", {keys[0]});
  plugin("qel_realizes").getCIMInstance(nothing, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(AssociationBase, ReferencesApplyTheRoleToTheSourcesProperty) {
  // The role names the property in which the source itself must stand. Card a1 stands in
  // Antecedent, so role "Dependent" finds nothing, while port d2 with "DEPENDENT" finds a1-d2 and
  // a2-d2. Case is ignored and an empty role accepts either property.
  struct Case {
    CIMObjectPath source;
    std::string role;
    std::vector<std::string> expected;
  } cases[] = {
      {card("a1"), "", {"a1-d1", "a1-d2"}},
      {card("a1"), "antecedent", {"a1-d1", "a1-d2"}},
      {card("a1"), "Dependent", {}},
      {port("d2"), "DEPENDENT", {"a1-d2", "a2-d2"}},
      {card("zz"), "", {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.source.toString() + " role " + c.role);
    // The default entry must be gone afterwards, because instances are assigned to the list while
    // names, below, are appended.
    std::vector<CIMInstance> out(1);
    facade->references(c.source, "QEL_Realizes", c.role, out);
    EXPECT_EQ(pairsOf(out), c.expected);
    std::vector<CIMObjectPath> names(1);
    facade->referencesNames(c.source, "qel_realizes", c.role, names);
    EXPECT_EQ(names.size(), 1 + c.expected.size()) << "names are appended";
  }
}

TEST_F(AssociationBase, AssociatorsFetchTheFarEndsThroughTheirPlugins) {
  // Here role is the source's property and resultRole the property of the far end. For port d2 the
  // far end stands in Antecedent, so asking for "dependent" as the result role leaves nothing.
  struct Case {
    CIMObjectPath source;
    std::string role;
    std::string resultRole;
    std::vector<std::string> expected;
  } cases[] = {
      {port("d2"), "", "", {"a1", "a2"}},
      {port("d2"), "dependent", "antecedent", {"a1", "a2"}},
      {port("d2"), "", "dependent", {}},  // the source's own property
      {CIMObjectPath("h", kNs, "qel_portcontroller", {keyOf("DeviceID", "d2")}), "", "", {"a1", "a2"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.source.toString() + " " + c.role + "/" + c.resultRole);
    std::string assoc = "QEL_Realizes";
    std::string resultClass;
    // Starts with one stale entry, which must vanish even when nothing is found.
    std::vector<CIMInstance> out(1);
    facade->associators(c.source, assoc, out, c.role, c.resultRole, resultClass, nullptr);
    EXPECT_EQ(idsOf(out), c.expected);
    if (!out.empty()) {
      EXPECT_EQ(out[0].getClassName(), "QEL_Card");
      EXPECT_NE(out[0].getPropertyByName("ElementName"), nullptr) << "whole instances";
    }
    std::vector<CIMObjectPath> names(1);
    facade->associatorsNames(c.source, assoc, names, c.role, c.resultRole, resultClass);
    EXPECT_EQ(names.size(), 1 + c.expected.size());
  }
}

// The source is left out of its own result even though the association holds an a1-a1 instance.
TEST_F(AssociationBase, AnObjectIsNeverItsOwnAssociator) {
  std::string assoc = "qel_logicalidentity";
  std::string none;
  std::vector<CIMInstance> out;
  CIMObjectPath a1 = card("a1");
  facade->associators(a1, assoc, out, none, none, none, nullptr);
  EXPECT_EQ(idsOf(out), std::vector<std::string>{"a2"}) << "a1-a1 refers to a1 twice";
  std::vector<CIMInstance> refs;
  // The self pair is missing from the references as well, not only from the associators.
  facade->references(a1, assoc, none, refs);
  EXPECT_EQ(pairsOf(refs), std::vector<std::string>{"a1-a2"});
}

TEST_F(AssociationBase, DuplicatesAreKeptAndMissingFarEndsSkipped) {
  // Enumerating the cards gives a1, a2, a1, and each of them pairs with d2. Fetching a2 then
  // fails, so the two a1 entries remain.
  Cards::config().ids = {"a1", "a2", "a1"};
  Cards::config().hiddenFromGet = {"a2"};
  std::string assoc = "QEL_Realizes";
  std::string none;
  std::vector<CIMInstance> out;
  CIMObjectPath d2 = port("d2");
  facade->associators(d2, assoc, out, none, none, none, nullptr);
  EXPECT_EQ(idsOf(out), (std::vector<std::string>{"a1", "a1"}));
  // A far end that cannot be fetched is skipped with an error in the log; it does not fail the
  // whole request.
  EXPECT_TRUE(log.has(LogCapture::error("associators :: Failed to retrieve instance for object path " +
                                        card("a2").toString() + ".")));
}

TEST_F(AssociationBase, FindingNothingIsNoError) {
  std::string assoc = "QEL_Realizes";
  std::string none;
  CIMObjectPath stranger = card("zz");
  std::vector<CIMObjectPath> names(2);
  facade->associatorsNames(stranger, assoc, names, none, none, none);
  EXPECT_EQ(names.size(), 2u) << "left as it was";
  // The association has instances here, but none refers to zz. The last check below covers an
  // association with no instances at all, which logs a different text.
  EXPECT_TRUE(log.has(LogCapture::debug("No instances of association class QEL_Realizes")));

  // An end class without a plug-in: the other end is still enumerated.
  int before = Ports::config().enumerations;
  std::vector<CIMInstance> out;
  CIMObjectPath orphaned = classPath("QEL_ControlledBy");
  facade->enumerateInstances(orphaned, out);
  EXPECT_TRUE(out.empty());
  // Compared with the count taken just before, since SetUp's zero may already have been raised by
  // the request above.
  EXPECT_EQ(Ports::config().enumerations, before + 1);
  EXPECT_TRUE(log.has(LogCapture::error("Plugin not initialized for QEL_NoSuchClass.")));

  std::string orphanedName = "QEL_ControlledBy";
  facade->associators(stranger, orphanedName, out, none, none, none, nullptr);
  EXPECT_TRUE(log.has(LogCapture::debug("No instances for the association class : QEL_ControlledBy")));
}

TEST_F(AssociationBase, AnEndsFailurePassesThroughWithItsCode) {
  // Only the ports fail. The source is a card, so the failure comes from the far end while the
  // pairs are being built.
  Ports::config().fails = true;
  std::string assoc = "QEL_Realizes";
  std::string none;
  std::vector<CIMInstance> out(1);
  CIMObjectPath a1 = card("a1");
  // Caught by hand instead of with EXPECT_THROW, because the code and the text must both arrive
  // unchanged.
  try {
    facade->associators(a1, assoc, out, none, none, none, nullptr);
    FAIL() << "no exception";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 6u);
    EXPECT_EQ(e.getErrMessage(), "end failed");
  }
  // On success the list is replaced, so the surviving entry shows that nothing is assigned before
  // the work has succeeded.
  EXPECT_EQ(out.size(), 1u) << "an assigned list is left untouched";
  EXPECT_TRUE(log.has(LogCapture::error("end failed")));
}

TEST(AssociationResultClass, GenericResultClassBecomesTheOtherEnd) {
  LogCapture log;
  // Must come before the plug-in is constructed, since its constructor reads this config. No
  // facade is needed because getResultantClass is called directly.
  PoolToVolume::config() = AssocConfig{"QEL_ConcreteStoragePool", "QEL_StorageVolume", {}, false};
  PoolToVolume plugin;
  // When the source is one end, a fitting generic class or an empty name is replaced by the other
  // end in lower case. A class that does not fit, such as CIM_LogicalDisk, or a source that is
  // neither end, such as QEL_Card, leaves the name as it was.
  struct Case {
    const char* source;
    const char* resultClass;
    const char* expected;
  } cases[] = {
      {"QEL_StorageVolume", "CIM_StoragePool", "qel_concretestoragepool"},
      {"QEL_StorageVolume", "CIM_LogicalDisk", "CIM_LogicalDisk"},
      {"QEL_StorageVolume", "", "qel_concretestoragepool"},
      {"QEL_ConcreteStoragePool", "CIM_StorageVolume", "qel_storagevolume"},
      // Class names compare without regard to case.
      {"qel_storagevolume", "CIM_StoragePool", "qel_concretestoragepool"},
      {"QEL_Card", "CIM_StoragePool", "CIM_StoragePool"},
  };
  for (const Case& c : cases) {
    std::string resultClass = c.resultClass;
    // The result is true even when the name stays unchanged, so it does not tell whether a
    // replacement took place.
    EXPECT_TRUE(plugin.getResultantClass(c.source, resultClass));
    EXPECT_EQ(resultClass, c.expected) << c.source << " " << c.resultClass;
  }
}

}  // namespace
