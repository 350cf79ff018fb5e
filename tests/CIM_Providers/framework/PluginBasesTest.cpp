// The plug-in interface's defaults and the computed-instance base.
#include <functional>

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractEventProviderPlugin.h"
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace fwtest;

namespace {

// Hands out the objects and properties a test sets, and counts hook calls.
class ComputedPlugin : public AbstractInstanceProviderPlugin {
 public:
  // Passes on the properties whose name starts with "Key". Searching backwards from position 0 can
  // only match at the start, so KeyId gives 0 and is taken, while Other0 gives npos and is left
  // for getNonKeyAttributes.
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override {
    ++keyCalls;
    // Thrown before anything is pushed, so a failing hook leaves the caller's key list as it was.
    if (throwInKeys) throw CIMException(6, std::string("Key lost"));
    for (const CIMProperty& p : object.getPropertyList())
      if (p.getName().rfind("Key", 0) == 0) keys.push_back(p);
  }
  // The exact complement of the prefix test in getKeyAttributes, so each property of an object is
  // handed out by one hook and no property by both.
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) override {
    ++otherCalls;
    // The %s is deliberate text: a message used as a format string on its way to the caller or the
    // log would no longer compare equal in the hook failure test.
    if (throwInOthers) throw CIMException(6, std::string("Object vanished %s"));
    for (const CIMProperty& p : object.getPropertyList())
      if (p.getName().rfind("Key", 0) != 0) others.push_back(p);
  }
  // Assigns rather than appends, so whatever the list held before is replaced, and an unset
  // repository gives an empty list.
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>& objects) override { objects = repository; }

  std::vector<CIMInstance> repository;
  int keyCalls = 0;
  // Lets a test prove that an operation never asked for the non-key properties.
  int otherCalls = 0;
  bool throwInOthers = false;
  bool throwInKeys = false;
};

class CachedPlugin : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_STORAGE_VOLUME; }
  std::string getClassPrefix() override { return "SV"; }
};

// The instance operations are stubbed out, but invokeMethod is not overridden, so a call to it
// reaches the base's own answer and trace.
class MethodPlugin : public AbstractMethodProviderPlugin {
 public:
  void getCIMInstance(CIMObjectPath&, std::vector<CIMInstance>&) override {}
  void enumerateInstances(CIMObjectPath&, std::vector<CIMInstance>&, bool) override {}
  void enumerateInstanceNames(CIMObjectPath&, std::vector<CIMObjectPath>&) override {}
  void modifyInstance(CIMObjectPath&, CIMInstance&, std::vector<std::string>&) override {}
  void createInstance(CIMObjectPath&, CIMInstance&) override {}
  void deleteInstance(const CIMObjectPath&) override {}
  void associators(CIMObjectPath&, std::string&, std::vector<CIMInstance>&, std::string&, std::string&, std::string&,
                   const char**) override {}
  void associatorNames(CIMObjectPath&, std::string&, std::vector<CIMObjectPath>&, std::string&, std::string&,
                       std::string&) override {}
  void references(CIMObjectPath&, const std::string&, std::vector<CIMInstance>&, const std::string&) override {}
  void referencesNames(CIMObjectPath&, const std::string&, const std::string&, std::vector<CIMObjectPath>&) override {}
  void pushCompletedJobObject(_CompletedJob) override {}
  void popCompletedJobObject(std::string) override {}
};

// A cached view with methods, as the controller classes are built.
class CachedMethodPlugin : public AbstractCachedInstanceProviderPlugin, public AbstractMethodProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_CONTROLLER; }
  std::string getClassPrefix() override { return "CS"; }
  uint32_t invokeMethod(const CIMObjectPath&, const std::string& name, const CIMMethodParam&,
                        CIMMethodParam&) override {
    // The default answer is 7 for any name, so a 0 for "Reset" proves that this override was
    // reached.
    return name == "Reset" ? 0 : 7;
  }
};

// A cached view that is also an event plug-in, as the disk drive class is.
class CachedEventPlugin : public AbstractCachedInstanceProviderPlugin, public AbstractEventProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_PHYSICAL_DEVICE; }
  std::string getClassPrefix() override { return "DD"; }
};

using Call = std::function<void(AbstractProviderPlugin&)>;
// The operation name is also the start of the expected error message, so it must be spelled
// exactly as the plug-in reports it.
struct RefusalCase {
  const char* operation;
  Call call;
};

// The arguments are static because the lambdas outlive this call: they capture nothing and refer
// to these objects directly. All cases share them, so a call that changed one would affect the
// cases after it.
std::vector<RefusalCase> refusals() {
  static CIMObjectPath path("host", "root/kyv/qel/smi_15", "QEL_Thing", {});
  static CIMInstance instance;
  static std::vector<std::string> names;
  static std::vector<CIMInstance> instances;
  static std::vector<CIMObjectPath> paths;
  static std::string s1, s2, s3, s4;
  return {
      {"createInstance", [](AbstractProviderPlugin& p) { p.createInstance(path, instance); }},
      {"deleteInstance", [](AbstractProviderPlugin& p) { p.deleteInstance(path); }},
      {"associators", [](AbstractProviderPlugin& p) { p.associators(path, s1, instances, s2, s3, s4, nullptr); }},
      {"associatorNames", [](AbstractProviderPlugin& p) { p.associatorNames(path, s1, paths, s2, s3, s4); }},
      {"references", [](AbstractProviderPlugin& p) { p.references(path, s1, instances, s2); }},
      {"referencesNames", [](AbstractProviderPlugin& p) { p.referencesNames(path, s1, s2, paths); }},
  };
}

// Reports through non-fatal expectations, so one operation that fails to refuse doesn't stop the
// remaining cases. An exception of another type isn't caught here and ends the test.
void expectNotSupported(AbstractProviderPlugin& plugin, const RefusalCase& c) {
  try {
    c.call(plugin);
    ADD_FAILURE() << c.operation << " did not throw";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 7u) << c.operation;
    // The part between the two separators is empty, so createInstance must give "createInstance ::
    // :: Not supported", with two spaces in the middle.
    EXPECT_EQ(e.getErrMessage(), std::string(c.operation) + " ::  :: Not supported");
  }
}

// Builds a raw object with two key properties followed by the requested number of others:
// object("1", 5) has KeyId "1", KeyTag "1t" and Other0 to Other4, seven in all.
CIMInstance object(const std::string& key, int others) {
  CIMInstance o("Raw");
  o.addProperty(stringOf("KeyId", key));  // key flag clear
  o.addProperty(stringOf("KeyTag", key + "t"));
  for (int i = 0; i < others; ++i) o.addProperty(stringOf("Other" + std::to_string(i), "v"));
  return o;
}

}  // namespace

TEST(PluginDefaults, UnsupportedOperationsThrowSevenNamingTheOperation) {
  LogCapture log;
  ComputedPlugin computed;
  CachedPlugin cached;
  for (const RefusalCase& c : refusals()) {
    expectNotSupported(computed, c);
    expectNotSupported(cached, c);
  }
  CIMObjectPath path;
  CIMInstance instance;
  std::vector<std::string> names;
  // modifyInstance isn't in the shared table and is checked on the computed plug-in alone.
  // Capturing locals by reference is fine because the call runs before this statement ends.
  expectNotSupported(computed, {"modifyInstance", [&](AbstractProviderPlugin& p) {
                                  p.modifyInstance(path, instance, names);
                                }});
}

TEST(PluginDefaults, InvokeMethodAnswersSevenAndOnlyTheMethodBaseTraces) {
  LogCapture log;
  ComputedPlugin computed;
  CachedPlugin cached;
  MethodPlugin method;
  CIMObjectPath path;
  CIMMethodParam in, out;
  EXPECT_EQ(computed.invokeMethod(path, "Any", in, out), 7u);
  EXPECT_EQ(cached.invokeMethod(path, "Any", in, out), 7u);
  // Zero here and one after the next call together show that the trace comes from the method base
  // and not from the other two plug-ins.
  EXPECT_EQ(log.count(LogCapture::trace("Inside AbstractMethodProviderPlugin::invokeMethod()")), 0u);
  EXPECT_EQ(method.invokeMethod(path, "Any", in, out), 7u);
  EXPECT_EQ(log.count(LogCapture::trace("Inside AbstractMethodProviderPlugin::invokeMethod()")), 1u);

  // Finished jobs given to an ordinary plug-in vanish without a word.
  log.reset();
  // The reset above drops the earlier trace, so the final check sees only what the push and the
  // pop log. The pop names a job that was never pushed.
  _CompletedJob job;
  job.InstanceID = "job1";
  computed.pushCompletedJobObject(job);
  computed.popCompletedJobObject("unknown");
  EXPECT_TRUE(log.lines().empty());
}

TEST(PluginDefaults, ACachedViewWithMethodsIsReachedThroughOnePointer) {
  LogCapture log;
  StorageDoubles doubles;
  CIMInstance controller("Fat");
  // The stored name CSName is the prefix from getClassPrefix, "CS", joined to the key "Name" that
  // the request below uses.
  controller.addProperty(stringOf("CSName", "qelController_0", true, true));
  doubles.cache.objects[QEL_OBJ_CONTROLLER] = {controller};

  // This conversion compiles only while AbstractProviderPlugin is an unambiguous base of a class
  // with two plug-in parents.
  std::unique_ptr<AbstractProviderPlugin> plugin(new CachedMethodPlugin);
  CIMObjectPath path("h", "root/kyv/qel/smi_15", "QEL_ControllerComputerSystem", {keyOf("Name", "qelController_0")});
  std::vector<CIMInstance> got;
  plugin->getCIMInstance(path, got);
  ASSERT_EQ(got.size(), 1u);
  // The class name comes from the request's path, not from the cached object, which calls itself
  // "Fat".
  EXPECT_EQ(got[0].getClassName(), "QEL_ControllerComputerSystem");
  std::vector<CIMInstance> all;
  plugin->enumerateInstances(path, all, false);
  EXPECT_EQ(all.size(), 1u);
  CIMMethodParam in, out;
  EXPECT_EQ(plugin->invokeMethod(path, "Reset", in, out), 0u);
  EXPECT_NE(dynamic_cast<EventObserver*>(plugin.get()), nullptr);

  std::unique_ptr<AbstractProviderPlugin> drive(new CachedEventPlugin);
  EXPECT_NE(dynamic_cast<AbstractEventProviderPlugin*>(drive.get()), nullptr);
  // This class has no invokeMethod of its own, so even "Reset" gets the default 7.
  EXPECT_EQ(drive->invokeMethod(path, "Reset", in, out), 7u);
  std::vector<CIMObjectPath> names;
  drive->enumerateInstanceNames(path, names);
  // Checks which view was asked for, not the names returned: the last recorded query must carry
  // the type from getViewClass.
  EXPECT_EQ(doubles.cache.queries.back().type, QEL_OBJ_PHYSICAL_DEVICE);
}

TEST(InstanceBase, BuildsOneInstancePerObjectAddressedByTheRequest) {
  LogCapture log;
  ComputedPlugin plugin;
  plugin.repository = {object("1", 5), object("2", 0), object("3", 1)};
  CIMObjectPath path("reqhost", "root/kyv/qel/smi_15", "QEL_Thing", {keyOf("KeyId", "nomatch")});

  std::vector<CIMInstance> out;
  plugin.getCIMInstance(path, out);  // the base compares no keys
  ASSERT_EQ(out.size(), 3u);
  const CIMInstance& first = out[0];
  EXPECT_EQ(first.getClassName(), "QEL_Thing");
  EXPECT_EQ(first.getPath().getHostName(), "reqhost");
  EXPECT_EQ(first.getPath().getNameSpace(), "root/kyv/qel/smi_15");
  // Two keys plus five others, with the keys first, as the next two checks require.
  ASSERT_EQ(first.getPropertyCount(), 7u);
  EXPECT_EQ(first.getProperty(0).getName(), "KeyId");
  EXPECT_EQ(first.getProperty(1).getName(), "KeyTag");
  EXPECT_TRUE(first.getProperty(0).m_isKey);  // a key by where it came from
  EXPECT_EQ(first.getPath().getKeyBindings().size(), 2u);
  EXPECT_EQ(stringValue(out[2].getProperty(0)), "3");

  // Starts with one element, so three appended results make four; a method that cleared the list
  // would leave three.
  std::vector<CIMInstance> enumerated(1);
  plugin.enumerateInstances(path, enumerated, false);
  EXPECT_EQ(enumerated.size(), 4u) << "results are appended";
}

TEST(InstanceBase, NamesUseOnlyTheKeyHook) {
  LogCapture log;
  ComputedPlugin plugin;
  // With no property named Key..., the key hook returns nothing, yet the object must still yield a
  // path, only one without key bindings.
  CIMInstance keyless("Raw");
  keyless.addProperty(stringOf("Other", "x"));
  plugin.repository = {object("1", 2), keyless};
  CIMObjectPath path("h", "ns", "QEL_Thing", {});
  std::vector<CIMObjectPath> names;
  plugin.enumerateInstanceNames(path, names);
  EXPECT_EQ(plugin.otherCalls, 0);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].getClassName(), "QEL_Thing");
  EXPECT_EQ(names[0].getKey("KeyId").getName(), "KeyId");
  EXPECT_TRUE(names[1].getKeyBindings().empty());
}

TEST(InstanceBase, EmptyRepositoryIsAnEmptyAnswerWithADebugLine) {
  LogCapture log;
  ComputedPlugin plugin;
  CIMObjectPath path("h", "ns", "QEL_Thing", {});
  std::vector<CIMInstance> out;
  plugin.getCIMInstance(path, out);
  std::vector<CIMObjectPath> names;
  plugin.enumerateInstanceNames(path, names);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(names.empty());
  // Each operation writes its own name into the line, so both lines must be present.
  EXPECT_TRUE(log.has(LogCapture::debug("getCIMInstance :: Empty list returned for class QEL_Thing")));
  EXPECT_TRUE(log.has(LogCapture::debug("enumerateInstanceNames :: Empty list returned for class QEL_Thing")));
}

TEST(InstanceBase, HookFailureIsLoggedAndThrownOnUnchanged) {
  LogCapture log;
  ComputedPlugin plugin;
  plugin.repository = {object("1", 1)};
  // Only the second hook fails here, after the key hook has been able to answer.
  plugin.throwInOthers = true;
  CIMObjectPath path("h", "ns", "QEL_Thing", {});
  std::vector<CIMInstance> out;
  try {
    plugin.getCIMInstance(path, out);
    FAIL() << "no exception";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 6u);
    EXPECT_EQ(e.getErrMessage(), "Object vanished %s");  // a message is never a format
  }
  EXPECT_EQ(log.count(LogCapture::error("getCIMInstance :: Object vanished %s")), 1u);

  // throwInOthers is still set, but enumerating names never calls that hook, so the failure must
  // be the key hook's.
  plugin.throwInKeys = true;
  std::vector<CIMObjectPath> names;
  EXPECT_THROW(plugin.enumerateInstanceNames(path, names), CIMException);
  // The expected log text ends with a full stop that the exception's message lacks, unlike the
  // getCIMInstance line above.
  EXPECT_EQ(log.count(LogCapture::error("enumerateInstanceNames :: Key lost.")), 1u);
}
