// A test build of the RAID provider's CMPI face: the entry layer and the
// framework, with test plug-ins and a storage side of test doubles installed
// when the library is loaded. Tests steer the plug-ins through
// cmpiTestScript().
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/ElementNamespace.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/Subscription.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/CIM_Providers/adapter/provider/FrameworkText.h"
#include "tests/CIM_Providers/adapter/provider/TestProviderScript.h"

using namespace CIM_NS::fwf;
using cmpitest::describe;

namespace {

// The script is made on first use, so load-time constructors can reach it through cmpiTestScript()
// whatever order the library's files are initialised in.
TestProviderScript& script() {
  static TestProviderScript the;
  return the;
}

// The namespace of the paths and indications the provider makes: the
// provider's namespace, or under a real object manager the one the test
// classes are staged in (CMPI_TEST_NAMESPACE).
// A plain pointer, with nothing to destroy: the event thread may still run
// while the process ends.
const char* providerNamespace() {
  // The choice is made on the first call and kept, so CMPI_TEST_NAMESPACE must be set before then.
  // The text is not copied: the pointer leads into the process environment or to the literal.
  static const char* const chosen = [] {
    const char* staged = std::getenv("CMPI_TEST_NAMESPACE");
    // An empty variable counts as unset and gives the provider's own namespace.
    return staged != nullptr && *staged != '\0' ? staged : "root/kyv/qel/smi_15";
  }();
  return chosen;
}

// Makes a single string property. With `key` true it serves both as a path's key binding and as an
// instance's key property.
CIMProperty text(const std::string& name, const std::string& value, bool key = false) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), key, PDT_STRING, false);
}

// The host part stays empty and the path has exactly one key, which link ends rely on when they
// take the first binding. For example, ("QEL_Job", "InstanceID", "j1") gives a QEL_Job path with
// InstanceID "j1" in the provider's namespace.
CIMObjectPath pathOf(const std::string& className, const std::string& keyName, const std::string& key) {
  return CIMObjectPath("", providerNamespace(), className, {text(keyName, key, true)});
}

// The key is stored twice, in the path and as a property. Code that adds a key later has to extend
// both, as addCreationClassName does.
CIMInstance instanceOf(const std::string& className, const std::string& keyName, const std::string& key) {
  CIMInstance instance(className);
  CIMObjectPath path = pathOf(className, keyName, key);
  instance.setPath(path);
  instance.addProperty(text(keyName, key, true));
  return instance;
}

// The host classes' schema classes also key them by their creation class:
// appended last, as the key a path carries after the instance's own.
void addCreationClassName(CIMInstance& instance) {
  const CIMProperty key = text("CreationClassName", instance.getClassName(), true);
  instance.addProperty(key);
  // The path and its bindings are changed as local copies, so both setKeyBindings and setPath are
  // needed for the new key to reach the instance.
  CIMObjectPath path = instance.getPath();
  std::vector<CIMProperty> keys = path.getKeyBindings();
  keys.push_back(key);
  path.setKeyBindings(keys);
  instance.setPath(path);
}

// Whether the path names the instance by the key that tells instances of
// its class apart (the creation class may be left out or empty).
bool namesInstance(const CIMObjectPath& path, const CIMInstance& instance, const std::string& keyName) {
  // Only the value of `keyName` is compared. A path with just Name "host1" therefore finds the
  // host whose path also carries CreationClassName, and a differing creation class is not noticed.
  return instance.getPath().getKey(keyName).equals(path.getKey(keyName));
}

void throwIfScripted() {
  // Callers must not hold the script's lock, because the mutex is not recursive. Code and message
  // are read under one lock, so they belong together, and the guard releases the lock when the
  // exception leaves.
  std::lock_guard<std::mutex> guard(script().lock);
  if (script().throwCode != 0) throw CIMException(script().throwCode, script().throwMessage);
}

// Answers for the classes that only read.
struct ReadOnlyPlugin : AbstractInstanceProviderPlugin {
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

// QEL_HostComputerSystem: scripted instances, a method that needs the
// instance of its path, and modifications.
struct HostSystemPlugin : ReadOnlyPlugin {
  bool methodsActOnTheirInstance() const override { return true; }
  // Builds the instances afresh from the script on each call, so a test's change shows in the next
  // request. With instanceCount 3 the result is host0 to host2, with Count 0 to 2 and Label
  // "label0" to "label2"; a count of 0 or less gives none.
  std::vector<CIMInstance> all() {
    std::vector<CIMInstance> out;
    int count = 0;
    int unsupportedAt = -1;
    {
      // Both settings are copied under one lock, so a single answer never mixes two states of the
      // script. The lock is released before the instances are built.
      std::lock_guard<std::mutex> guard(script().lock);
      count = script().instanceCount;
      unsupportedAt = script().unsupportedAt;
    }
    for (int i = 0; i < count; ++i) {
      CIMInstance instance = instanceOf("QEL_HostComputerSystem", "Name", "host" + std::to_string(i));
      instance.addProperty(CIMProperty("Count", CIMValue<unsigned int>(static_cast<unsigned int>(i), false, false),
                                       false, PDT_UINT32, false));
      instance.addProperty(text("Label", "label" + std::to_string(i)));
      // The index starts at 0, so the default -1 marks no instance, and neither does a value at or
      // above the count. With 1, only host1 gets the empty reference array.
      if (i == unsupportedAt) {
        instance.addProperty(CIMProperty("Refs", CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{}, true, false),
                                         false, PDT_REFERENCE_ARRAY, false));
      }
      addCreationClassName(instance);
      out.push_back(instance);
    }
    return out;
  }
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    // The call is noted before the scripted exception can be thrown, so the journal shows failed
    // requests too. Both steps take the script's lock themselves and must run without it held.
    script().note("get " + describe(path.getKeyBindings()));
    throwIfScripted();
    for (CIMInstance& instance : all()) {
      // A key that matches no instance leaves `out` as it was; the plug-in throws nothing of its
      // own for it.
      if (namesInstance(path, instance, "Name")) out.push_back(instance);
    }
  }
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override {
    script().note("enumerate " + path.getNameSpace() + ":" + path.getClassName());
    throwIfScripted();
    for (CIMInstance& instance : all()) out.push_back(instance);
  }
  // Leaves no line in the journal, unlike enumerateInstances. The paths carry both keys, Name and
  // then CreationClassName.
  void enumerateInstanceNames(CIMObjectPath&, std::vector<CIMObjectPath>& out) override {
    throwIfScripted();
    for (CIMInstance& instance : all()) out.push_back(instance.getPath());
  }
  // Nothing is stored: the journal line is the only effect, and later reads still answer from the
  // script. Each property name is followed by a semicolon, so Count and Label are noted as
  // "Count;Label;".
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& names) override {
    std::string joined;
    for (const std::string& name : names) joined += name + ";";
    script().note("modify " + path.getClassName() + " keys=" + describe(path.getKeyBindings()) +
                  " props=" + describe(instance.getPropertyList()) + " names=" + joined);
    throwIfScripted();
  }
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& method, const CIMMethodParam& in,
                        CIMMethodParam& out) override {
    script().note("invoke " + path.getClassName() + "." + method + " in=" + describe(in));
    throwIfScripted();
    // The lock is taken only now because note() and throwIfScripted() each take it, and taking it
    // earlier would deadlock. It is held to the end, so the out arguments and the return code come
    // from the same state of the script.
    std::lock_guard<std::mutex> guard(script().lock);
    // The three arguments cover a scalar, an array and a reference. They do not depend on the
    // method's name, which is only noted.
    if (script().methodOutArgs) {
      out.addArgument(CIMProperty("Result", CIMValue<unsigned int>(7u, false, false), false, PDT_UINT32, false));
      out.addArgument(CIMProperty("Names", CIMValue<std::string>(std::vector<std::string>{"a", "b"}, true, false),
                                  false, PDT_STRING_ARRAY, false));
      out.addArgument(CIMProperty("Job", CIMValue<CIMObjectPath>(pathOf("QEL_Job", "InstanceID", "j1"), false, false),
                                  false, PDT_REFERENCE, false));
    }
    return script().methodReturn;
  }
};

// The one package; its name answers as its instance does.
struct PackagePlugin : ReadOnlyPlugin {
  // Get, enumerate and enumerate names all start from this one instance, so their keys cannot
  // drift apart. The script is not consulted: the answers are neither noted nor replaced by a
  // scripted exception.
  static CIMInstance package() {
    CIMInstance instance = instanceOf("QEL_HostPhysicalPackage", "Tag", "pkg");
    addCreationClassName(instance);
    return instance;
  }
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    CIMInstance instance = package();
    if (namesInstance(path, instance, "Tag")) out.push_back(instance);
  }
  void enumerateInstances(CIMObjectPath&, std::vector<CIMInstance>& out, bool) override {
    out.push_back(package());
  }
  void enumerateInstanceNames(CIMObjectPath&, std::vector<CIMObjectPath>& out) override {
    out.push_back(package().getPath());
  }
};

// The registered profiles the start looks up.
struct ProfilePlugin : ReadOnlyPlugin {
  // Host and namespace come from the asking path, not from providerNamespace(), so the profiles
  // appear in whichever namespace the caller looks.
  static std::vector<CIMInstance> found(const CIMObjectPath& path) {
    int count = 0;
    {
      std::lock_guard<std::mutex> guard(script().lock);
      count = script().profilesFound;
    }
    const char* ids[] = {"SNIA+SMI-S+1.5.0", "SNIA+Server+1.5.0"};
    std::vector<CIMInstance> out;
    // The second bound keeps a larger profilesFound from reading past the two ids. A count of 1
    // gives only the SMI-S profile, the first in the list.
    for (int i = 0; i < count && i < 2; ++i) {
      CIMInstance instance("QEL_RegisteredProfile");
      instance.setPath(CIMObjectPath(path.getHostName(), path.getNameSpace(), "QEL_RegisteredProfile", {}));
      instance.addProperty(text("InstanceID", ids[i], true));
      out.push_back(instance);
    }
    return out;
  }
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    for (CIMInstance& instance : found(path)) {
      if (namesInstance(path, instance, "InstanceID")) out.push_back(instance);
    }
  }
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override {
    for (const CIMInstance& instance : found(path)) out.push_back(instance.getPath());
  }
};

// An association with scripted answers; the journal shows what the adapter
// handed over.
template <const char* Antecedent, const char* Dependent, const char* Name>
struct ScriptedAssociation : AbstractAssociationProviderPlugin {
  // No pair is matched here; the four association operations below are overridden and give the
  // answers directly.
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return false; }
  std::string getAntecedent() override { return Antecedent; }
  std::string getDependent() override { return Dependent; }
  std::string getAntecedentPropertyName() override { return "Antecedent"; }
  std::string getDependentPropertyName() override { return "Dependent"; }

  // The same two ends answer for each source and each association, and the requested roles and
  // classes are only noted. The QEL_Unrelated end is returned even when the request asks for
  // another result class, so any narrowing has to happen outside the plug-in.
  std::vector<CIMObjectPath> farEnds() {
    return {pathOf("QEL_HostPhysicalPackage", "Tag", "pkg"), pathOf("QEL_Unrelated", "Tag", "other")};
  }
  // The source path becomes the Dependent whatever its class, and no Antecedent is set. The link's
  // own key is the same for each source.
  CIMInstance link(CIMObjectPath& source) {
    CIMInstance instance = instanceOf(Name, "InstanceID", "link");
    instance.addProperty(
        CIMProperty("Dependent", CIMValue<CIMObjectPath>(source, false, false), false, PDT_REFERENCE, false));
    return instance;
  }
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char**) override {
    script().note(std::string("associators ") + Name + " from=" + path.getClassName() + " assoc=" + assocClass +
                  " role=" + role + " resultRole=" + resultRole + " result=" + resultClass);
    throwIfScripted();
    for (CIMObjectPath& end : farEnds()) {
      CIMInstance instance(end.getClassName());
      instance.setPath(end);
      // Taking the first binding needs a path with at least one key, which pathOf provides. The
      // instance carries that key and no other property.
      instance.addProperty(end.getKeyBindings().front());
      out.push_back(instance);
    }
  }
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out, std::string&,
                       std::string&, std::string& resultClass) override {
    // The roles are not noted here, unlike in associators.
    script().note(std::string("associatorNames ") + Name + " from=" + path.getClassName() + " assoc=" + assocClass +
                  " result=" + resultClass);
    throwIfScripted();
    for (CIMObjectPath& end : farEnds()) out.push_back(end);
  }
  void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                  const std::string&) override {
    script().note(std::string("references ") + Name + " assoc=" + resultClass);
    throwIfScripted();
    out.push_back(link(path));
  }
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string&,
                       std::vector<CIMObjectPath>& out) override {
    // The journal word is "referenceNames", spelled differently from the method, so a search of
    // the journal must use that form.
    script().note(std::string("referenceNames ") + Name + " assoc=" + resultClass);
    throwIfScripted();
    out.push_back(link(path).getPath());
  }
};

// These are named arrays because a string literal cannot be a template argument, as
// ScriptedAssociation would need.
constexpr char kPackage[] = "QEL_HostPhysicalPackage";
constexpr char kSystem[] = "QEL_HostComputerSystem";
constexpr char kProfile[] = "CIM_RegisteredProfile";
constexpr char kSystemPackage[] = "QEL_HostComputerSystemPackage";
constexpr char kConforms[] = "QEL_HostComputerSystemConformsToProfile";
using SystemPackage = ScriptedAssociation<kPackage, kSystem, kSystemPackage>;
using Conforms = ScriptedAssociation<kProfile, kSystem, kConforms>;

// --- storage side ------------------------------------------------------------

CIMInstance alert(const char* nameSpace) {
  // The path has no keys. The caller chooses the namespace: the event thread uses the provider's,
  // cmpiTestNotify the one the test passes.
  CIMInstance indication("QEL_AlertIndication");
  CIMObjectPath path("", nameSpace, "QEL_AlertIndication", {});
  indication.setPath(path);
  indication.addProperty(text("Message", "drive failed"));
  return indication;
}

// The event thread's pause after each indication: the script's interval, or
// only a yield.
void pauseBetweenIndications() {
  // The interval is read anew after each indication, so a change takes effect from the next pause.
  // The pause runs on real time, so a manual clock in the provider's clock seam does not shorten
  // it.
  const int intervalMs = script().eventIntervalMs.load();
  if (intervalMs > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
  } else {
    std::this_thread::yield();
  }
}

// The storage side; with the script's event thread it delivers as the
// provider's event listener does, from a thread of the OS layer that
// terminate() stops and joins with the listener's bound. Like the
// listener's, the thread may still run (or be held inside the object
// manager) when the process ends.
struct Gateway : StorageGateway {
  Gateway() : guard(KyvMutexInit()) {}
  KyvMutexHandle getStorlibGuard() override { return guard; }
  uint32_t initialize(bool, bool, bool, bool) override {
    // Association requests are answered where the test classes are staged.
    setElementNamespace(providerNamespace());
    // The script's eventThread is read only here, so it must be set before the storage side
    // starts; a later change waits for the next initialize.
    bool wanted = false;
    {
      std::lock_guard<std::mutex> lock(script().lock);
      wanted = script().eventThread;
    }
    // The handle check keeps a repeated initialize from starting a second thread. `stopping` is
    // cleared before the thread is created, since a flag left from an earlier terminate would end
    // the new loop at once.
    if (wanted && events == nullptr) {
      stopping = false;
      events = KyvThreadCreate(&Gateway::deliverInALoop, this);
    }
    return 0;
  }
  uint32_t terminate() override {
    // The flag must be set before the join, or the loop would have no reason to end. The thread
    // sees it only between rounds: with an interval of 200 ms it may sleep that long before it
    // looks.
    stopping = true;
    joinEventThread(events, "test event", StopDeadline());
    // Clearing the handle lets a later initialize start a thread again.
    events = nullptr;
    return 0;
  }
  uint32_t modifyInstance(_eQELObjectType, std::vector<CIMProperty>&, std::vector<CIMProperty>&) override { return 0; }

  static void* deliverInALoop(void* self) {
    Gateway& gateway = *static_cast<Gateway*>(self);
    while (!gateway.stopping.load()) {
      const bool delivered = FrameworkFacade::notify(alert(providerNamespace()));
      // `notified` counts each indication handed over, `delivered` only those notify() answered
      // true for. It is raised first, so this loop never makes `delivered` the larger.
      script().notified.fetch_add(1);
      if (delivered) script().delivered.fetch_add(1);
      pauseBetweenIndications();
    }
    return nullptr;
  }

  KyvMutexHandle guard;
  // Atomic because initialize and terminate write it while the event thread reads it.
  std::atomic<bool> stopping{false};
  KyvThreadHandle events = nullptr;
};
struct Monitor : RaidMonitorService {
  void start() override {}
};
// Both starts report success without starting anything; the scripted indications come from the
// Gateway's thread instead.
struct Events : EventManagerService {
  bool initEventListener() override { return true; }
  bool initEventProcessThread() override { return true; }
  void setQelEventBuffer(bool) override {}
};

Gateway* gateway() {
  // The object is made before the lock is taken and stays the same between calls. Only the answer
  // follows storageStarts, so a test can make one start fail and a later one succeed.
  static Gateway the;
  std::lock_guard<std::mutex> guard(script().lock);
  return script().storageStarts ? &the : nullptr;
}
RaidMonitorService* monitor() {
  static Monitor the;
  return &the;
}
EventManagerService* events() {
  static Events the;
  return &the;
}

// Runs while the library is loaded, so factories and storage side are in place before a test can
// call an entry point. The class names are registered in lower case, although the instances carry
// mixed case.
__attribute__((constructor)) void installTestProvider() {
  PluginRegistrationTable::setFactory("qel_hostcomputersystem", createPlugin<HostSystemPlugin>);
  PluginRegistrationTable::setFactory("qel_hostphysicalpackage", createPlugin<PackagePlugin>);
  PluginRegistrationTable::setFactory("qel_registeredprofile", createPlugin<ProfilePlugin>);
  PluginRegistrationTable::setFactory("qel_hostcomputersystempackage", createPlugin<SystemPackage>);
  PluginRegistrationTable::setFactory("qel_hostcomputersystemconformstoprofile", createPlugin<Conforms>);
  StorageSide::Accessors accessors;
  // gateway() is asked on each use of the accessor, so storageStarts is read then and not fixed at
  // load time.
  accessors.gateway = [] { return static_cast<StorageGateway*>(gateway()); };
  accessors.raidMonitor = monitor;
  accessors.eventManager = events;
  StorageSide::install(accessors);
}

}  // namespace

// Hands out the live script, not a copy. Tests that change or read its plain fields while the
// provider runs must hold its lock; the atomic counters and interval need none, and note() and
// takeJournal() lock for themselves.
extern "C" __attribute__((visibility("default"))) TestProviderScript* cmpiTestScript() { return &script(); }

// Goes past the event thread, so the script's `notified` and `delivered` counts do not change.
extern "C" __attribute__((visibility("default"))) bool cmpiTestNotify(const char* nameSpace) {
  return FrameworkFacade::notify(alert(nameSpace));
}

extern "C" __attribute__((visibility("default"))) bool cmpiTestSubscribed() { return m_subscription.load(); }

extern "C" __attribute__((visibility("default"))) bool cmpiTestAdapterPublished() {
  return CIM_NS::adap::cmpi::CMPIAdapter::published() != nullptr;
}

extern "C" __attribute__((visibility("default"))) int cmpiTestSubscriptions() {
  return CIM_NS::adap::cmpi::CMPIAdapter::subscriptionCount();
}

// Installs a manual clock in the provider's clock seam, so its long waits run
// out at once; the clock's milliseconds so far. The clock is never destroyed:
// threads may read it while the process ends.
extern "C" __attribute__((visibility("default"))) void cmpiTestUseManualClock() {
  // The same clock is installed on each call, so its milliseconds carry on from earlier calls
  // instead of starting again.
  static CIM_NS::ManualClock* clock = new CIM_NS::ManualClock();
  CIM_NS::setSystemClock(clock);
}

// Reads whichever clock is installed at the time, so it also serves tests that use the late-wake
// clock.
extern "C" __attribute__((visibility("default"))) uint64_t cmpiTestClockMs() { return CIM_NS::clockMonotonicMs(); }

extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}

// The registered-profile paths the start found, "<SMI-S path>|<Server path>".
extern "C" __attribute__((visibility("default"))) void cmpiTestProfilePaths(std::string* out) {
  *out = CIM_NS::adap::cmpi::g_cimPGSMIS5RegProfObjPath.toString() + "|" +
         CIM_NS::adap::cmpi::g_cimPGServer5RegProfObjPath.toString();
}
