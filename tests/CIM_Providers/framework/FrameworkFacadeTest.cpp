// Start-up, routing, indication hand-off and teardown of the facade, and the
// plug-in registry it fills.
#include <algorithm>
#include <functional>
#include <new>
#include <set>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace fwtest;

namespace {

// Records each operation it receives, with the arguments that matter for
// routing, and puts one entry into the caller's result list.
template <int N>
class Recording : public AbstractProviderPlugin {
 public:
  // The template argument picks the tag, so Recording<0> and Recording<1> are two types whose
  // journal entries show which plug-in a request reached.
  static const char* tag() { return N == 0 ? "volume" : "realizes"; }
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    record("getCIMInstance " + path.getClassName());
    // The single empty entry makes the caller's list size 1, which the route table expects; a
    // request that reaches no plug-in leaves the list at 0.
    out.emplace_back();
  }
  // The facade's caller passes no flag, so the recorded word shows what the facade hands down; the
  // route table expects false.
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override {
    record("enumerateInstances " + path.getClassName() + (flag ? " true" : " false"));
    out.emplace_back();
  }
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override {
    record("enumerateInstanceNames " + path.getClassName());
    out.emplace_back();
  }
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& list) override {
    // The list must hold at least one name, since at(0) throws std::out_of_range on an empty one;
    // the modifyInstance route passes ElementName.
    record("modifyInstance " + path.getClassName() + " " + instance.getClassName() + " " + list.at(0));
  }
  void createInstance(CIMObjectPath& path, CIMInstance& instance) override {
    record("createInstance " + path.getClassName() + " " + instance.getClassName());
  }
  void deleteInstance(const CIMObjectPath& path) override { record("deleteInstance " + path.getClassName()); }
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** props) override {
    // The arguments are written in a fixed order, so two swapped roles change the entry. A null
    // props becomes "-"; otherwise its first element must be a real string, because it is appended
    // to a std::string.
    record("associators " + path.getClassName() + " " + assocClass + " " + role + " " + resultRole + " " +
           resultClass + " " + (props != nullptr ? props[0] : "-"));
    out.emplace_back();
  }
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override {
    record("associatorNames " + path.getClassName() + " " + assocClass + " " + role + " " + resultRole + " " +
           resultClass);
    out.emplace_back();
  }
  // Here the result list comes before the role, while the facade's references takes the role first
  // and the list last. The entry names class, then role, so a mix-up while reordering them would
  // show.
  void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                  const std::string& role) override {
    record("references " + path.getClassName() + " " + resultClass + " " + role);
    out.emplace_back();
  }
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                       std::vector<CIMObjectPath>& out) override {
    record("referencesNames " + path.getClassName() + " " + resultClass + " " + role);
    out.emplace_back();
  }
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& name, const CIMMethodParam& in,
                        CIMMethodParam& out) override {
    // The throw comes before the record call, so a failing method leaves no journal entry. Code 5
    // and the text boom are what the failure test expects to receive unchanged.
    if (name == "Explode") throw CIMException(5, std::string("boom"));
    record("invokeMethod " + path.getClassName() + " " + name + " " + in.toString());
    out.addArgument(stringOf("Job", "1"));
    // A value other than 0 or 1 tells a method result passed through by the facade from the 0 of a
    // class without a plug-in and from a list size.
    return 42;
  }
  void pushCompletedJobObject(_CompletedJob) override {}
  void popCompletedJobObject(std::string) override {}

 private:
  static void record(const std::string& what) { note(std::string(tag()) + " " + what); }
};

// A routed request: the result count it leaves (output list size or method
// result) after running against the facade.
using Request = std::function<size_t(FrameworkFacade&, const std::string& cls)>;
// The '@' in expected is a placeholder that withClass replaces with the class under test, so one
// row serves whatever class name the test uses.
struct Route {
  const char* name;
  Request request;
  std::string expected;  // journal entry when the class has a plug-in
  size_t withPlugin;     // the result then; without a plug-in it is 0
};

// Builds a fresh table on each call. The order of the rows matters, because a test picks
// associators by index 6 and references by index 8. The lambdas capture by value, as the local
// path helper is gone once the function returns.
std::vector<Route> routes() {
  auto path = [](const std::string& cls) { return CIMObjectPath("h", "root/kyv/qel/smi_15", cls, {}); };
  return {
      {"getCIMInstance",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path(c);
         std::vector<CIMInstance> out;
         f.getCIMInstance(p, out);
         return out.size();
       },
       "volume getCIMInstance @", 1},
      {"enumerateInstances",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path(c);
         std::vector<CIMInstance> out;
         f.enumerateInstances(p, out);
         return out.size();
       },
       "volume enumerateInstances @ false", 1},
      {"enumerateInstanceNames",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path(c);
         std::vector<CIMObjectPath> out;
         f.enumerateInstanceNames(p, out);
         return out.size();
       },
       "volume enumerateInstanceNames @", 1},
      {"modifyInstance",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path(c);
         CIMInstance i("Changed");
         std::vector<std::string> list{"ElementName"};
         f.modifyInstance(p, i, list);
         // The operation fills no list, so there is nothing to count; for this route the journal
         // entry is the real evidence and the result is 0 with or without a plug-in.
         return size_t{0};
       },
       "volume modifyInstance @ Changed ElementName", 0},
      {"createInstance",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path(c);
         CIMInstance i("New");
         f.createInstance(p, i);
         return size_t{0};
       },
       "volume createInstance @ New", 0},
      {"deleteInstance",
       [=](FrameworkFacade& f, const std::string& c) {
         f.deleteInstance(path(c));
         return size_t{0};
       },
       "volume deleteInstance @", 0},
      {"associators",
       [=](FrameworkFacade& f, const std::string& c) {
         // The source object keeps a class of its own and the class under test goes in as the
         // association class. A facade that routed by the path would look up QEL_Source and miss
         // the plug-in.
         CIMObjectPath p = path("QEL_Source");
         std::string assoc = c, role = "r", resultRole = "rr", resultClass = "rc";
         // The property list ends with a null pointer; the recorder writes down just the first
         // name, so the entry ends in Name.
         const char* props[] = {"Name", nullptr};
         std::vector<CIMInstance> out;
         f.associators(p, assoc, out, role, resultRole, resultClass, props);
         return out.size();
       },
       "realizes associators QEL_Source @ r rr rc Name", 1},
      {"associatorsNames",
       [=](FrameworkFacade& f, const std::string& c) {
         // The facade calls this operation associatorsNames and the plug-in associatorNames; the
         // expected entry carries the plug-in's spelling.
         CIMObjectPath p = path("QEL_Source");
         std::string assoc = c, role = "r", resultRole = "rr", resultClass = "rc";
         std::vector<CIMObjectPath> out;
         f.associatorsNames(p, assoc, out, role, resultRole, resultClass);
         return out.size();
       },
       "realizes associatorNames QEL_Source @ r rr rc", 1},
      {"references",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path("QEL_Source");
         std::vector<CIMInstance> out;
         f.references(p, c, "r", out);
         return out.size();
       },
       "realizes references QEL_Source @ r", 1},
      {"referencesNames",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMObjectPath p = path("QEL_Source");
         std::vector<CIMObjectPath> out;
         f.referencesNames(p, c, "r", out);
         return out.size();
       },
       "realizes referencesNames QEL_Source @ r", 1},
      {"invokeMethod",
       [=](FrameworkFacade& f, const std::string& c) {
         CIMMethodParam in, out;
         // One argument named Size is enough to see that the input reaches the plug-in: the
         // expected entry ends in Size, the text that toString gives for it.
         in.addArgument(stringOf("Size", "1"));
         return static_cast<size_t>(f.invokeMethod(path(c), "Grow", in, out));
       },
       "volume invokeMethod @ Grow Size", 42},
  };
}

// Searching backwards from position 0 can match at the very start alone, so this is a prefix test:
// "realizes references QEL_Source @ r" passes and "volume getCIMInstance @" does not.
bool isAssociationRoute(const Route& r) { return std::string(r.expected).rfind("realizes", 0) == 0; }

// Works on its own copy of the text. With qel_REALIZES, "realizes references QEL_Source @ r"
// becomes "realizes references QEL_Source qel_REALIZES r". The text must contain an '@', because
// replace throws when find returns npos.
std::string withClass(std::string text, const std::string& cls) { return text.replace(text.find('@'), 1, cls); }

class Facade : public FrameworkTest {};


// Pins the table's contents so that an added, dropped or moved row is noticed. Whoever changes the
// table has to adjust these totals and positions, along with the plug-in counts that the start-up
// tests expect.
TEST(RegistrationTable, RowsKindsAndOrder) {
  size_t counts[3] = {};
  std::set<std::string> keys;
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    const PluginRegistrationRow& row = PluginRegistrationTable::row(i);
    // The kind serves as the array index, so the enumerators have to stay within 0 to 2; a fourth
    // kind needs a larger array.
    ++counts[static_cast<int>(row.kind)];
    // Keys are stored in lower case, while classes are asked for in mixed case, as with
    // QEL_CompletedJob further down.
    EXPECT_EQ(CommonFunctions::toLower(row.key), row.key);
    EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key " << row.key;
  }
  // The three kinds add up to the number of distinct keys: 43 + 24 + 106 = 173.
  EXPECT_EQ(keys.size(), 173u);
  EXPECT_EQ(counts[static_cast<int>(PluginKind::Instance)], 43u);
  EXPECT_EQ(counts[static_cast<int>(PluginKind::CachedInstance)], 24u);
  EXPECT_EQ(counts[static_cast<int>(PluginKind::Association)], 106u);
  EXPECT_STREQ(PluginRegistrationTable::row(0).key, "qel_clientservice");
  EXPECT_STREQ(PluginRegistrationTable::row(9).key, "qel_softwareidentityconformstoprofile");
  EXPECT_STREQ(PluginRegistrationTable::row(9).className, "QELRegProfileElementSoftwareIdentity");
  EXPECT_STREQ(PluginRegistrationTable::row(83).className, "::QELDiskDriveClass");
  EXPECT_STREQ(PluginRegistrationTable::row(90).className, "QELChasis");
  EXPECT_STREQ(PluginRegistrationTable::row(172).key, "qel_eventindication");
  // Collects positions counted from 1, so index 9 appears as 10. Four of the reduced rows are
  // associations, and yet a reduced start-up is expected to list no association plug-in.
  std::vector<size_t> reducedAssociations;
  for (size_t i = 0; i < PluginRegistrationTable::kReducedRowCount; ++i)
    if (PluginRegistrationTable::row(i).kind == PluginKind::Association) reducedAssociations.push_back(i + 1);
  EXPECT_EQ(reducedAssociations, (std::vector<size_t>{2, 5, 8, 10}));
  // A factory is refused when no row has exactly the given key: the first name has no row, and the
  // second differs from its row's key by upper-case letters.
  EXPECT_FALSE(PluginRegistrationTable::setFactory("qel_concretecomponentview", createPlugin<TestInstancePlugin>));
  EXPECT_FALSE(PluginRegistrationTable::setFactory("QEL_StorageVolume", createPlugin<TestInstancePlugin>));
}

// Runs one facade life per case and compares the calls made, the log line and the size of the
// registry. The journals show the order of start-up: monitor, listener, processor, then the
// gateway's first fill. A step that fails ends the sequence, so a listener that does not start
// means the processor is not asked.
TEST_F(Facade, StartUpOutcomes) {
  struct Case {
    const char* name;
    bool gateway, monitor, events, listener, processor;
    // The status that the fake gateway returns from initialize. With 0 the full table of 173 rows
    // is registered; with 9 or 12 the facade still reports success but registers the 10 reduced
    // rows.
    uint32_t firstFill;
    bool started;
    std::vector<std::string> journal;
    size_t plugins, associations;
    std::string line;
  } cases[] = {
      {"controllers found", true, true, true, true, true, 0, true,
       {"monitor.start", "events.listener", "events.processor", "gateway.initialize(1100)"}, 173, 106,
       LogCapture::debug("SELECTIVE INITIALIZATION ? 0.")},
      {"no controller", true, true, true, true, true, 9, true,
       {"monitor.start", "events.listener", "events.processor", "gateway.initialize(1100)"}, 10, 0,
       LogCapture::error("FrameworkFacade :: REZIF initialisation suceeded but No Controllers found !!. ")},
      {"first fill failed", true, true, true, true, true, 12, true,
       {"monitor.start", "events.listener", "events.processor", "gateway.initialize(1100)"}, 10, 0,
       LogCapture::error("FrameworkFacade :: REZIF initialisation failed with status = 12")},
      {"listener not started", true, true, true, false, true, 0, false, {"monitor.start", "events.listener"}, 0, 0,
       LogCapture::debug("FrameworkFacade::initialize() - Failed to start Event Listener")},
      {"processor not started", true, true, true, true, false, 0, false,
       {"monitor.start", "events.listener", "events.processor"}, 0, 0,
       LogCapture::fatal("Somthing went wrong!!! Event Process didn't start")},
      {"no gateway", false, true, true, true, true, 0, false, {}, 0, 0,
       LogCapture::debug("FrameworkFacade :: Failed to get REZ instance")},
      {"no monitor", true, false, true, true, true, 0, false, {}, 0, 0,
       LogCapture::error("FrameworkFacade :: Failed to get Raid Event Monitor instance")},
      {"no event manager", true, true, false, true, true, 0, false, {"monitor.start"}, 0, 0,
       LogCapture::error("FrameworkFacade :: Failed to get Event Manager instance")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Factories go in before initialize, because that is when the registry is filled from them.
    registerEveryRow();
    log.reset();
    doubles.hasGateway = c.gateway;
    doubles.hasMonitor = c.monitor;
    doubles.hasEvents = c.events;
    doubles.events.listenerStarts = c.listener;
    doubles.events.processorStarts = c.processor;
    doubles.gateway.initializeStatus = c.firstFill;
    FrameworkFacade* facade = FrameworkFacade::getInstance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->initialize(), c.started);
    EXPECT_EQ(Journal::get().entries(), c.journal);
    EXPECT_TRUE(log.has(c.line));

    // The stale entry shows that the call replaces the vector's contents: were it to append, the
    // failed starts would give 1 name instead of 0.
    std::vector<std::string> names{"stale"};
    facade->getAllPluginNames(names, "any/namespace");
    EXPECT_EQ(names.size(), c.plugins);
    std::vector<std::string> associations = PluginsManager::getInstance()->m_associationPlugins;
    EXPECT_EQ(associations.size(), c.associations);
    // With all rows registered both lists come back sorted, and both begin and end with the same
    // association key, so the first and last elements are enough to check their bounds.
    if (c.plugins == 173) {
      EXPECT_EQ(names.front(), "qel_affectedjobelement");
      EXPECT_EQ(names.back(), "qel_volumeviewsystemdeviceviewview");
      EXPECT_TRUE(std::is_sorted(associations.begin(), associations.end()));
      EXPECT_EQ(associations.front(), "qel_affectedjobelement");
      EXPECT_EQ(associations.back(), "qel_volumeviewsystemdeviceviewview");
    }
    if (c.plugins == 10) {
      EXPECT_TRUE(log.has(LogCapture::debug("SELECTIVE INITIALIZATION ? 1.")));
      EXPECT_EQ(names.front(), "qel_applicationsoftwareidentity");
      // The volume class lies outside the reduced rows, so it has no plug-in here although
      // registerEveryRow gave it a factory.
      EXPECT_EQ(facade->getPlugIn("QEL_StorageVolume"), nullptr);
      EXPECT_NE(facade->getPlugIn("QEL_HostComputerSystem"), nullptr);
    }
    // Deleting the facade ends this case's framework, so the next getInstance starts from an empty
    // one. The deletion itself writes to the journal, which is why the journal is cleared after it
    // and not before.
    delete facade;
    Journal::get().clear();
  }
}

// Covers the two ways in which a row ends up without a plug-in, no factory at all and a factory
// that throws. Neither stops initialize nor the registration of the other rows.
TEST_F(Facade, RowsWithoutAProviderClassOrWithAFailingOneStayUnregistered) {
  // By the time this constructor throws, the base is complete, so its destructor runs and notes
  // "delete instance". The test does not read the journal, so the entry does no harm.
  struct Throwing : TestInstancePlugin {
    Throwing() { throw CIMException(1, std::string("no memory for the view")); }
  };
  struct OutOfMemory : TestInstancePlugin {
    OutOfMemory() { throw std::bad_alloc(); }
  };
  PluginRegistrationTable::setFactory("qel_storagevolume", createPlugin<TestCachedPlugin>);
  PluginRegistrationTable::setFactory("qel_completedjob", createPlugin<TestInstancePlugin>);
  PluginRegistrationTable::setFactory("qel_card", createPlugin<Throwing>);
  PluginRegistrationTable::setFactory("qel_battery", createPlugin<OutOfMemory>);
  doubles.gateway.initializeStatus = 0;
  FrameworkFacade& facade = *FrameworkFacade::getInstance();
  EXPECT_TRUE(facade.initialize());

  std::vector<std::string> names;
  facade.getAllPluginNames(names, "");
  // The names come back in key order, not in the order in which the factories were set above.
  EXPECT_EQ(names, (std::vector<std::string>{"qel_completedjob", "qel_storagevolume"}));
  EXPECT_TRUE(PluginsManager::getInstance()->m_associationPlugins.empty());
  size_t skipped = 0;
  for (const std::string& line : log.lines())
    if (line.find(":LOG_ERROR::PluginsManager :: No provider class ") != std::string::npos) ++skipped;
  // Four of the 173 rows were given a factory, so 169 are reported as having no provider class.
  // The two whose constructors throw get a different message and are not part of this count.
  EXPECT_EQ(skipped, 169u);
  EXPECT_TRUE(log.has(LogCapture::error(
      "PluginsManager :: No provider class QEL_StorageConfigurationService for qel_storageconfigurationservice, not "
      "registered.")));
  EXPECT_TRUE(log.has(LogCapture::error(
      "PluginsManager :: Failed to create QELCard for qel_card, not registered: no memory for the view")));
  // The end of the line is the what() text of std::bad_alloc, which the C++ library chooses; this
  // is the wording of libstdc++.
  EXPECT_TRUE(log.has(LogCapture::error(
      "PluginsManager :: Failed to create QELBattery for qel_battery, not registered: std::bad_alloc")));

  log.reset();
  PluginsManager& registry = *PluginsManager::getInstance();
  EXPECT_NE(registry.getPlugin("QEL_CompletedJob"), nullptr);
  // Mixed-case and lower-case spellings lead to the same object, so the lookup ignores case.
  EXPECT_EQ(registry.getPlugin("QEL_CompletedJob"), registry.getPlugin("qel_completedjob"));
  // This class has no row in the table, while QEL_Card has one whose factory threw; the caller
  // gets null for both.
  EXPECT_EQ(registry.getPlugin("QEL_ConcreteComponentView"), nullptr);
  EXPECT_EQ(registry.getPlugin("QEL_Card"), nullptr);
  EXPECT_TRUE(log.has(LogCapture::error("Plugin not initialized for QEL_ConcreteComponentView.")));
}

// Sends each route twice, first with a class that has a plug-in and then with one that has none.
// Two recording plug-ins are registered, so an entry with the wrong tag exposes a request that
// went to the wrong one.
TEST_F(Facade, EveryOperationReachesThePluginOfItsClass) {
  PluginRegistrationTable::setFactory("qel_storagevolume", createPlugin<Recording<0>>);
  PluginRegistrationTable::setFactory("qel_realizes", createPlugin<Recording<1>>);
  FrameworkFacade& facade = startFacade();
  for (const Route& r : routes()) {
    SCOPED_TRACE(r.name);
    // The unusual capitals check two things at once: the lookup ignores case, and the plug-in
    // still receives the class name as the caller wrote it, since withClass puts this same
    // spelling into the expected entry.
    const std::string cls = isAssociationRoute(r) ? "qel_REALIZES" : "QEL_StorageVolume";
    Journal::get().clear();
    size_t result = r.request(facade, cls);
    // The whole journal is compared, so a second call to a plug-in fails the test just as a
    // missing one does.
    EXPECT_EQ(Journal::get().entries(), std::vector<std::string>{withClass(r.expected, cls)});
    EXPECT_EQ(result, r.withPlugin);

    // A class without a plug-in: nothing is called, nothing is thrown.
    Journal::get().clear();
    // Emptied for each route, so that the missing plug-in has to be logged by this request and not
    // by an earlier one.
    log.reset();
    EXPECT_EQ(r.request(facade, "QEL_Nothing"), 0u);
    EXPECT_TRUE(Journal::get().entries().empty());
    EXPECT_TRUE(log.has(LogCapture::error("Plugin not initialized for QEL_Nothing.")));
  }
  // The association operations route by the association class, never by the
  // class of the source object.
  Journal::get().clear();
  // Index 6 is the associators route. It is given the volume class as its association class, so
  // the volume plug-in must answer although the source path still says QEL_Source; despite the
  // variable's name, the result is 1.
  size_t none = routes()[6].request(facade, "QEL_StorageVolume");
  EXPECT_EQ(none, 1u);
  EXPECT_EQ(Journal::get().entries().at(0).rfind("volume associators", 0), 0u);
  EXPECT_EQ(routes()[8].request(facade, ""), 0u);
}

TEST_F(Facade, PluginFailuresAreLoggedAndPassedOn) {
  PluginRegistrationTable::setFactory("qel_storagevolume", createPlugin<Recording<0>>);
  FrameworkFacade& facade = startFacade();
  CIMMethodParam in, out;
  // A plain try block is used in place of EXPECT_THROW because the code and message have to be
  // read from the caught exception. An exception of another type would pass this handler and be
  // reported by the test framework.
  try {
    facade.invokeMethod(CIMObjectPath("h", "ns", "QEL_StorageVolume", {}), "Explode", in, out);
    FAIL() << "no exception";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 5u);
    EXPECT_EQ(e.getErrMessage(), "boom");
  }
  EXPECT_TRUE(log.has(LogCapture::error("invokeMethod :: boom")));
}

TEST_F(Facade, AssociationEndsAndPluginLookup) {
  PluginRegistrationTable::setFactory("qel_realizes", createPlugin<TestAssociationPlugin>);
  PluginRegistrationTable::setFactory("qel_card", createPlugin<TestInstancePlugin>);
  FrameworkFacade& facade = startFacade();
  // The starting values make an untouched output visible. An association plug-in overwrites both;
  // a plug-in of another kind, or a class without one, must leave them as they were.
  std::string antecedent = "keep", dependent = "keep";
  facade.getAntecedentAndDependentNames("QEL_Realizes", antecedent, dependent);
  EXPECT_EQ(antecedent, "QEL_Antecedent");
  EXPECT_EQ(dependent, "QEL_Dependent");
  std::string a2 = "keep", d2 = "keep";
  facade.getAntecedentAndDependentNames("QEL_Card", a2, d2);
  facade.getAntecedentAndDependentNames("QEL_Nothing", a2, d2);
  // Joining the two strings checks both in one comparison; a change to either breaks the match.
  EXPECT_EQ(a2 + d2, "keepkeep");
  EXPECT_EQ(facade.getPlugIn("QEL_Card"), PluginsManager::getInstance()->getPlugin("qel_card"));
  // The card plug-in is registered as well but is not listed, because its row is not an
  // association.
  EXPECT_EQ(PluginsManager::getInstance()->m_associationPlugins, std::vector<std::string>{"qel_realizes"});
}


// The callbacks receive nothing but the instance, so they report through this global counter. It
// is read as soon as notify returns, which relies on the delivery running within that call.
int g_deliveries = 0;
bool deliverOk(CIMInstance&) {
  ++g_deliveries;
  return true;
}
bool deliverFails(CIMInstance&) {
  ++g_deliveries;
  return false;
}


// Checks the subscription flag and the callback separately. No subscription gives an error line, a
// missing callback fails without one, and a callback that returns false has been called once but
// still makes notify return false.
TEST_F(Facade, NotifyDeliversOnlyWhileSubscribed) {
  struct Case {
    bool subscribed;
    FrameworkFacade::DeliverIndication callback;
    bool delivered;
    int calls;
    std::string line;  // empty: no error line
  } cases[] = {
      {false, deliverOk, false, 0, "*###* Unable to deliver indication since no client subscription present"},
      {true, nullptr, false, 0, ""},
      {true, deliverOk, true, 1, ""},
      {true, deliverFails, false, 1, "FrameworkFacade::notify -> Failed To Deliver Indication"},
  };
  for (const Case& c : cases) {
    log.reset();
    g_deliveries = 0;
    m_subscription = c.subscribed;
    // Null cannot go through registerForEvent, which refuses it and keeps the previous callback;
    // deregistering is what produces the state without a callback.
    if (c.callback != nullptr)
      EXPECT_TRUE(FrameworkFacade::registerForEvent(c.callback));
    else
      FrameworkFacade::deRegisterForEvent();
    EXPECT_EQ(FrameworkFacade::notify(CIMInstance("CIM_InstCreation")), c.delivered);
    EXPECT_EQ(g_deliveries, c.calls);
    size_t errors = 0;
    // Each comparison adds 0 or 1, so the sum is the number of error lines. Checking for exactly
    // one also catches a second, unexpected error beside the expected text.
    for (const std::string& line : log.lines()) errors += line.find(":LOG_ERROR::") != std::string::npos;
    EXPECT_EQ(errors, c.line.empty() ? 0u : 1u);
    if (!c.line.empty()) {
      EXPECT_TRUE(log.has(LogCapture::error(c.line)));
    }
  }
  // A null callback is refused and leaves the earlier one in place.
  FrameworkFacade::registerForEvent(deliverOk);
  EXPECT_FALSE(FrameworkFacade::registerForEvent(nullptr));
  EXPECT_TRUE(log.has(LogCapture::error("_deliverIndication is NULL.")));
  // The subscription flag is still true from the last case of the loop, so this delivery depends
  // on the callback alone.
  g_deliveries = 0;
  EXPECT_TRUE(FrameworkFacade::notify(CIMInstance("CIM_InstCreation")));
  EXPECT_EQ(g_deliveries, 1);
}


// A string literal cannot be a template argument, so Named takes an index into this array. The
// order differs from key order on purpose, so that a teardown following the order of the factories
// would fail the test.
constexpr const char* kNamed[] = {"qel_storagevolume", "qel_affectedjobelement", "qel_card"};
template <int N>
struct Named : TestInstancePlugin {
  // Runs before the base destructor, so each plug-in leaves two entries: its own name and then
  // "delete instance".
  ~Named() override { note(std::string("delete ") + kNamed[N]); }
};


TEST_F(Facade, TeardownStopsTheThreadsBeforeDeletingPluginsInKeyOrder) {
  PluginRegistrationTable::setFactory(kNamed[0], createPlugin<Named<0>>);
  PluginRegistrationTable::setFactory(kNamed[1], createPlugin<Named<1>>);
  PluginRegistrationTable::setFactory(kNamed[2], createPlugin<Named<2>>);
  FrameworkFacade* facade = &startFacade();
  delete facade;
  // startFacade cleared the journal, so these entries come from the deletion alone. The gateway is
  // terminated before the first plug-in goes, and the plug-ins follow in key order:
  // affectedjobelement, card, storagevolume.
  EXPECT_EQ(Journal::get().entries(),
            (std::vector<std::string>{"gateway.terminate", "delete qel_affectedjobelement", "delete instance",
                                      "delete qel_card", "delete instance", "delete qel_storagevolume",
                                      "delete instance"}));
  // A later request finds a fresh, empty framework rather than freed memory.
  FrameworkFacade* fresh = FrameworkFacade::getInstance();
  ASSERT_NE(fresh, nullptr);
  std::vector<std::string> names;
  fresh->getAllPluginNames(names, "");
  // The new facade has not been initialized, so its registry is empty. The fixture's TearDown
  // deletes this one.
  EXPECT_TRUE(names.empty());
}

}  // namespace
