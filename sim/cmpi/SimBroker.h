#pragma once
// A small CMPI 2.0 object manager for tests: the broker with its function
// tables, the objects it makes (kept in an arena until the end of the
// simulated call), a class hierarchy for classPathIsA, records of delivered
// indications and attached threads, and failure injection per broker call.
// Like object managers in use, it leaves the error object, message-file and
// qualifier functions and the up-calls null, all but enumerateInstanceNames,
// which answers from instance names a test sets.
//
// It is strict by default, as the object managers in use are: keys arrive as
// good values (or, the other way seen, every key of the class with the unset
// ones null), CMGetCharsPtr answers by its pointer and leaves the status
// unwritten, values are copied when set, a released object is poisoned, the
// objects of a request are freed at its end, and a second "done" is a fault.
// Faults of the provider are collected in faults(); tests expect none.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/cmpi/ObjectManagerKind.h"
#include "sim/cmpi/SimClassStore.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace cmpisim {

class SimBroker {
 public:
  SimBroker();
  ~SimBroker();
  SimBroker(const SimBroker&) = delete;
  SimBroker& operator=(const SimBroker&) = delete;

  const CMPIBroker* broker() const { return &face_; }
  static SimBroker* of(const CMPIBroker* broker);

  // How request paths carry their keys: as good values (one object manager
  // in use), or every key the class defines, the set ones as key values and
  // the unset ones null, whose read reports an error (the other).
  enum class KeyHandover { GoodValues, EveryClassKey };
  void handKeysOver(KeyHandover mode);
  KeyHandover keyHandover();
  void addClassKeys(const std::string& className, const std::vector<std::string>& keys);
  // The lenient mode, only for tests that need it: releases are only
  // counted, CMGetCharsPtr writes its status, repeated "done" calls pass.
  void setLenient(bool lenient);
  bool lenient();
  // The object manager whose class handling it imitates. Sfcb (the default)
  // passes a provider's instances on as the provider made them. Pegasus
  // keeps to the classes it holds (classes()): a returned instance loses
  // every property its class does not declare, names compared without case.
  // In both a new instance (CMNewInstance) of a class it holds starts with
  // the class's default values, which the provider's own values then
  // replace (sfcb as built with its default properties, as it is by
  // default).
  void imitate(ObjectManagerKind kind);
  ObjectManagerKind imitated();
  // A ModifyInstance being handed to the provider on the calling thread.
  // OpenPegasus answers the provider's CMNewInstance of the request's class
  // meanwhile with a copy of the client's instance (its class defaults are
  // then the client's values); sfcb is not affected.
  void beginModification(const CMPIInstance* sent);
  void endModification();
  // The client's instance of the calling thread's modification; null when
  // none is in progress there.
  const SimInstance* modificationInProgress();
  // The classes the object manager holds; loaded before requests start.
  SimClassStore& classes() { return classes_; }
  // The properties a returned instance keeps, by the imitated object
  // manager's rule.
  std::vector<SimNamedData> returnedProperties(const SimInstance& instance);
  // What the Pegasus imitation took from returned instances, each once:
  // "<Class>.<Property>" for a dropped property, "<Class> (not held)" for an
  // instance of a class it does not hold.
  std::vector<std::string> dropped();
  // Provider faults seen in the strict mode (a call through a released
  // object, a second release, a second "done", data after "done").
  void fault(const std::string& what);
  std::vector<std::string> faults();

  // Instance names the object manager holds itself (for the up-call
  // enumerateInstanceNames), set per namespace and class; a class never set
  // is unknown to the object manager. A key holds a string, or a uint32 when
  // `isString` is false.
  struct ScriptedKey {
    std::string name;
    std::string text;
    bool isString = true;
    uint32_t number = 0;
  };
  using ScriptedPath = std::vector<ScriptedKey>;
  void setInstanceNames(const std::string& nameSpace, const std::string& className, std::vector<ScriptedPath> paths);
  // The registered profiles of "root/PG_InterOp", one InstanceID each.
  void setRegisteredProfiles(const std::vector<std::string>& instanceIds);
  // The imitated object manager's interop namespace: "root/interop" (sfcb)
  // or "root/PG_InterOp" (OpenPegasus). There it answers for its namespace
  // instances ("CIM_Namespace", key "Name"), one for each namespace it holds.
  std::string interopNamespace();
  // The answer of the up-call: null with rc CMPI_RC_ERR_INVALID_NAMESPACE in
  // a namespace the object manager does not hold (neither its interop one nor
  // one the test gave classes or instance names), CMPI_RC_ERR_INVALID_CLASS
  // for a class it does not know.
  CMPIEnumeration* enumerateNames(const std::string& nameSpace, const std::string& className, CMPIStatus* rc);

  // Class hierarchy (class names compare without regard to case). A class
  // added without a namespace is known in every namespace; one added with a
  // namespace only there, as the classes a provider registers in one
  // namespace (the interop one). classPathIsA asks the path's namespace.
  void addClass(const std::string& className, const std::string& superClass);
  void addClass(const std::string& nameSpace, const std::string& className, const std::string& superClass);
  bool isA(const std::string& className, const std::string& type) const;
  bool isA(const std::string& nameSpace, const std::string& className, const std::string& type) const;

  // Objects made by the object manager for a request.
  CMPIContext* newContext();
  CMPIContext* newContext(const std::string& principal);
  SimResult* newResult();
  CMPIObjectPath* newPath(const std::string& nameSpace, const std::string& className,
                          const std::vector<std::pair<std::string, CMPIData>>& keys = {});
  CMPIInstance* newInstance(CMPIObjectPath* path, const std::vector<std::pair<std::string, CMPIData>>& properties);
  CMPIArgs* newArgs(const std::vector<std::pair<std::string, CMPIData>>& args = {});
  CMPIString* newString(const std::string& text);
  CMPIArray* newArray(CMPIType elementType, const std::vector<CMPIData>& elements);

  // Values for the builders above.
  static CMPIData number(CMPIType type, uint64_t bits, CMPIValueState state = CMPI_goodValue);
  CMPIData text(const std::string& value, CMPIValueState state = CMPI_goodValue);
  CMPIData dateTime(const std::string& value);
  static CMPIData reference(CMPIObjectPath* path, CMPIValueState state = CMPI_goodValue);
  static CMPIData array(CMPIType arrayType, CMPIArray* array, CMPIValueState state = CMPI_goodValue);

  // Failure injection: the next `times` calls of the named broker function
  // (-1: every call) fail with rc. Names are the table members'
  // ("getNameSpace", "setProperty", "attachThread", ...); "prepareAttachThread"
  // answers null; "nullNamespaceText" and "nullClassNameText" make the text
  // of those strings null; "nullHandle:<kind>" makes the next object of that
  // kind ("instance", "path", "args") without a handle.
  // `skip` calls pass before the failures begin.
  void fail(const std::string& call, CMPIrc rc = CMPI_RC_ERR_FAILED, int times = 1, int skip = 0);
  bool injected(const char* call, CMPIStatus* status);
  bool injectedFlag(const std::string& name);

  // Calls held as an object manager that shuts down holds them: a held call
  // ("deliverIndication", "newInstance" with its class look-up,
  // "classPathIsA", "returnInstance", "returnObjectPath", "returnDone")
  // blocks until released, while every other broker call goes on. The
  // destructor releases them and waits until they have left.
  void hold(const std::string& call);
  void releaseHeld();
  // Waits (real time, at most `limit`) until `count` calls of the kind are
  // held.
  bool awaitHeld(const std::string& call, int count, std::chrono::milliseconds limit);
  // Blocks the calling call of the kind while such calls are held.
  void passHold(const std::string& call);
  // The same for deliveries.
  void holdDeliveries() { hold(kDelivery); }
  void releaseDeliveries() { releaseHeld(); }
  bool awaitHeldDeliveries(int count, std::chrono::milliseconds limit) { return awaitHeld(kDelivery, count, limit); }

  // Records.
  struct Indication {
    std::string nameSpace;
    std::string instance;
    std::thread::id thread;
    const CMPIContext* context;
  };
  struct Attach {
    std::thread::id thread;
    const CMPIContext* context;
  };
  std::vector<Indication> indications();
  // The indications recorded so far, which the record then forgets (a test
  // that receives thousands keeps only what it checks).
  std::vector<Indication> takeIndications();
  std::vector<Attach> attaches();
  std::vector<const CMPIContext*> preparedContexts();
  // classPathIsA questions, "<class> isa <type>".
  std::vector<std::string> classQueries();
  // The most releases any object received (more than 1 is a double release).
  int maxReleases();
  size_t objectCount();

  // Frees the objects the calling thread made (the end of a simulated
  // request on that thread), except the contexts prepared for the provider's
  // threads. Objects a provider's own thread made live until that thread
  // detaches, as object managers keep them.
  void endCall();
  // A provider thread's detach: frees the objects that thread made.
  void endThread();

  // Used by the object functions.
  template <typename T>
  T* adopt(std::unique_ptr<T> object) {
    object->broker = this;
    object->maker = std::this_thread::get_id();
    T* raw = object.get();
    std::lock_guard<std::mutex> lock(mutex_);
    arena_.push_back(std::move(object));
    return raw;
  }
  SimString* makeString(const std::string& text);
  SimObjectPath* makePath(const std::string& nameSpace, const std::string& className);
  SimInstance* makeInstance(const SimObjectPath* path);
  SimArray* makeArray(CMPIType elementType, CMPICount count);
  SimEnumeration* makeEnumeration(const std::vector<CMPIData>& elements);
  SimDateTime* makeDateTime(const std::string& text);
  SimObjectPath* copyPath(const SimObjectPath& path);
  // A value as stored: copied, as object managers copy what is set (C strings
  // and string objects become new string objects, paths, date-times and
  // arrays are cloned).
  CMPIData store(const CMPIValue* value, CMPIType type, CMPIValueState state);
  void recordIndication(Indication indication);
  void recordAttach(Attach attach);
  void recordPrepared(const CMPIContext* context);
  void recordClassQuery(const std::string& query);

 private:
  // Both with the mutex held.
  std::string interopNamespaceLocked() const;
  std::vector<std::string> heldNamespacesLocked() const;

  CMPIBroker face_{};
  std::mutex mutex_;
  std::vector<std::unique_ptr<SimObject>> arena_;
  std::map<std::string, std::string> superClasses_;  // lower-case class -> lower-case superclass
  // "<lower-case namespace>:<lower-case class>" -> lower-case superclass
  std::map<std::string, std::string> namespaceClasses_;
  // "<lower-case namespace>:<lower-case class>" -> its instance names
  std::map<std::string, std::vector<ScriptedPath>> instanceNames_;
  struct Failure {
    CMPIrc rc;
    int times;
    int skip;
  };
  std::map<std::string, Failure> failures_;
  std::vector<Indication> indications_;
  std::vector<Attach> attaches_;
  std::vector<const CMPIContext*> prepared_;
  std::vector<std::string> classQueries_;
  KeyHandover keyHandover_ = KeyHandover::GoodValues;
  std::map<std::string, std::vector<std::string>> classKeys_;  // lower-case class -> key names
  bool lenient_ = false;
  ObjectManagerKind imitated_ = ObjectManagerKind::Sfcb;
  SimClassStore classes_;
  std::vector<std::string> dropped_;
  std::map<std::thread::id, const SimInstance*> modifications_;
  std::vector<std::string> faults_;
  static constexpr const char* kDelivery = "deliverIndication";
  // The hold has a lock of its own: a held call must not stop other calls.
  std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  std::set<std::string> holding_;    // guarded by holdMutex_
  std::map<std::string, int> held_;  // guarded by holdMutex_; calls held now, by kind
  int heldCount_ = 0;                // guarded by holdMutex_
};

}  // namespace cmpisim
