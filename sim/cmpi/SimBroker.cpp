/*
 * Plays the object manager's side of CMPI in memory for a provider under test. Provider calls
 * enter through two function tables, whose functions find their SimBroker through the face's hdl,
 * apply scripted holds and failures, and then make or record something. The objects handed out
 * belong to an arena and are freed by endCall or endThread for the thread that made them. Most
 * scripted and recorded state is guarded by mutex_, the holds by holdMutex_. Neither mutex is
 * recursive, so code that already holds one must not call a member that locks it again.
 */
#include "sim/cmpi/SimBroker.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "sim/cmpi/SimClassDefaults.h"

namespace cmpisim {

namespace {

// --- broker functions ------------------------------------------------------

CMPIContext* prepareAttachThread(const CMPIBroker* mb, const CMPIContext* ctx) {
  // The copy must be marked as prepared before it is handed out: attachThread refuses any other
  // context, and endCall and endThread spare only marked ones from the calling thread's clean-up,
  // leaving aside the lenient mode.
  SimBroker* broker = SimBroker::of(mb);
  if (broker->injectedFlag("prepareAttachThread")) return nullptr;
  CMPIContext* copy = ctx->ft->clone(ctx, nullptr);
  if (copy == nullptr) return nullptr;
  objectOf<SimContext>(copy)->prepared = true;
  broker->recordPrepared(copy);
  return copy;
}

// Takes only a context that came from prepareAttachThread. An attach that fails, by script or by a
// wrong context, is not recorded, so attaches() lists the successful ones.
CMPIStatus attachThread(const CMPIBroker* mb, const CMPIContext* ctx) {
  SimBroker* broker = SimBroker::of(mb);
  CMPIStatus status{CMPI_RC_OK, nullptr};
  if (broker->injected("attachThread", &status)) return status;
  auto* context = objectOf<SimContext>(ctx);
  if (context == nullptr || !context->prepared) return CMPIStatus{CMPI_RC_ERR_INVALID_HANDLE, nullptr};
  broker->recordAttach({std::this_thread::get_id(), ctx});
  return status;
}

// Frees what the calling thread made since its last clean-up. The context argument plays no part,
// because objects are matched by thread.
CMPIStatus detachThread(const CMPIBroker* mb, const CMPIContext*) {
  SimBroker::of(mb)->endThread();
  return CMPIStatus{CMPI_RC_OK, nullptr};
}

CMPIStatus deliverIndication(const CMPIBroker* mb, const CMPIContext* ctx, const char* ns, const CMPIInstance* ind) {
  SimBroker* broker = SimBroker::of(mb);
  CMPIStatus status{CMPI_RC_OK, nullptr};
  if (broker->injected("deliverIndication", &status)) return status;
  if (objectOf<SimInstance>(ind) == nullptr) return CMPIStatus{CMPI_RC_ERR_INVALID_HANDLE, nullptr};
  // The hold comes before the record, so while a delivery is held the indication is not yet in
  // indications(). A delivery that is to fail by script returns earlier and is never held.
  broker->passHold("deliverIndication");
  // The instance is kept as rendered text, since the object itself may be gone by the time a test
  // looks at the record.
  broker->recordIndication({ns == nullptr ? "<null>" : ns, renderInstance(ind), std::this_thread::get_id(), ctx});
  return status;
}

CMPIInstance* newInstance(const CMPIBroker* mb, const CMPIObjectPath* op, CMPIStatus* rc) {
  SimBroker* broker = SimBroker::of(mb);
  // An object manager looks the class up for a new instance.
  broker->passHold("newInstance");
  // Checked after the hold, so a failure scripted while the call is being held still takes effect
  // once it is released.
  if (broker->injected("newInstance", rc)) return nullptr;
  auto* path = objectOf<SimObjectPath>(op);
  if (path == nullptr) {
    setStatus(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  setStatus(rc, CMPI_RC_OK);
  SimInstance* made = broker->makeInstance(path);
  // During a modification OpenPegasus hands back a copy of the client's
  // instance of the request's class.
  const SimInstance* sent =
      broker->imitated() == ObjectManagerKind::Pegasus ? broker->modificationInProgress() : nullptr;
  // Only the class name is compared. An instance of another class made during the modification
  // falls through to the class defaults below.
  if (sent != nullptr && sent->path != nullptr && lowerCimName(sent->path->className) == lowerCimName(path->className)) {
    for (const SimNamedData& property : sent->properties) {
      made->properties.push_back(
          {property.name, broker->store(&property.data.value, property.data.type, property.data.state)});
    }
    // Returning here keeps the class defaults from being added a second time beside the client's
    // properties.
    return &made->face;
  }
  // Both build a new instance from the class they hold (sfcb as built with
  // its default properties): the class's defaults are there before the
  // provider sets a property.
  if (const SimClassStore::HeldClass* held = broker->classes().find(path->nameSpace, path->className)) {
    made->properties = classDefaults(*broker, *held);
  }
  return &made->face;
}

CMPIObjectPath* newObjectPath(const CMPIBroker* mb, const char* ns, const char* cn, CMPIStatus* rc) {
  SimBroker* broker = SimBroker::of(mb);
  if (broker->injected("newObjectPath", rc)) return nullptr;
  setStatus(rc, CMPI_RC_OK);
  return &broker->makePath(ns == nullptr ? "" : ns, cn == nullptr ? "" : cn)->face;
}

CMPIArgs* newArgs(const CMPIBroker* mb, CMPIStatus* rc) {
  setStatus(rc, CMPI_RC_OK);
  return SimBroker::of(mb)->newArgs();
}

CMPIString* newString(const CMPIBroker* mb, const char* data, CMPIStatus* rc) {
  SimBroker* broker = SimBroker::of(mb);
  if (broker->injected("newString", rc)) return nullptr;
  setStatus(rc, CMPI_RC_OK);
  return &broker->makeString(data == nullptr ? "" : data)->face;
}

// The array starts with max elements, each of the given type and without a value, so a max of 3
// gives three null elements for the provider to fill.
CMPIArray* newArray(const CMPIBroker* mb, CMPICount max, CMPIType type, CMPIStatus* rc) {
  SimBroker* broker = SimBroker::of(mb);
  if (broker->injected("newArray", rc)) return nullptr;
  setStatus(rc, CMPI_RC_OK);
  return &broker->makeArray(type, max)->face;
}

// The text is kept as given; nothing here checks that it is a well-formed CIM datetime.
CMPIDateTime* newDateTimeFromChars(const CMPIBroker* mb, const char* text, CMPIStatus* rc) {
  SimBroker* broker = SimBroker::of(mb);
  if (broker->injected("newDateTimeFromChars", rc)) return nullptr;
  setStatus(rc, CMPI_RC_OK);
  return &broker->makeDateTime(text == nullptr ? "" : text)->face;
}

CMPIBoolean classPathIsA(const CMPIBroker* mb, const CMPIObjectPath* op, const char* type, CMPIStatus* rc) {
  SimBroker* broker = SimBroker::of(mb);
  auto* path = objectOf<SimObjectPath>(op);
  // Recorded before the hold, the scripted failure and the argument check, so classQueries() also
  // shows the queries that were refused.
  broker->recordClassQuery((path == nullptr ? std::string("<null>") : path->className) + " isa " +
                           (type == nullptr ? "<null>" : type));
  broker->passHold("classPathIsA");
  if (broker->injected("classPathIsA", rc)) return 0;
  if (path == nullptr || type == nullptr) {
    setStatus(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return 0;
  }
  setStatus(rc, CMPI_RC_OK);
  return broker->isA(path->nameSpace, path->className, type) ? 1 : 0;
}

CMPIEnumeration* enumerateInstanceNames(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                        CMPIStatus* rc) {
  // Two kinds of refusal are possible: a path or context that is not the simulator's own gives an
  // invalid handle here, while an unknown namespace or class is answered by enumerateNames.
  SimBroker* broker = SimBroker::of(mb);
  broker->passHold("enumerateInstanceNames");
  if (broker->injected("enumerateInstanceNames", rc)) return nullptr;
  auto* path = objectOf<SimObjectPath>(op);
  if (path == nullptr || objectOf<SimContext>(ctx) == nullptr) {
    setStatus(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  return broker->enumerateNames(path->nameSpace, path->className, rc);
}

CMPIString* toString(const CMPIBroker* mb, const void*, CMPIStatus* rc) {
  setStatus(rc, CMPI_RC_OK);
  return &SimBroker::of(mb)->makeString("")->face;
}

// Entries are matched to the CMPI table's members by position, so a new function has to replace
// the nullptr in its own slot. A slot left null cannot be called.
const CMPIBrokerFT kBrokerFT = {0,
                                CMPICurrentVersion,
                                "cmpisim",
                                prepareAttachThread,
                                attachThread,
                                detachThread,
                                deliverIndication,
                                enumerateInstanceNames,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr};

const CMPIBrokerEncFT kBrokerEncFT = {CMPICurrentVersion,
                                      newInstance,
                                      newObjectPath,
                                      newArgs,
                                      newString,
                                      newArray,
                                      nullptr,
                                      nullptr,
                                      newDateTimeFromChars,
                                      nullptr,
                                      classPathIsA,
                                      toString,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,  // newCMPIError: left null as object managers in use do
                                      nullptr,
                                      nullptr,
                                      nullptr};

}  // namespace

// The face stores the address of this very object, so a broker has to stay where it was
// constructed for as long as a provider uses it.
SimBroker::SimBroker() { face_ = CMPIBroker{this, &kBrokerFT, &kBrokerEncFT, nullptr, nullptr}; }

// Threads stopped in passHold wait on this object's mutex and condition variable. They are let go
// first, and destruction goes on only when heldCount_ is back to 0.
SimBroker::~SimBroker() {
  releaseHeld();
  std::unique_lock<std::mutex> lock(holdMutex_);
  holdChanged_.wait(lock, [this] { return heldCount_ == 0; });
}

void SimBroker::hold(const std::string& call) {
  std::lock_guard<std::mutex> lock(holdMutex_);
  holding_.insert(call);
}

// Lets go of every held call name at once; there is no release for a single name.
void SimBroker::releaseHeld() {
  std::lock_guard<std::mutex> lock(holdMutex_);
  holding_.clear();
  holdChanged_.notify_all();
}

// Waits until at least count threads are stopped in the call at the same moment, since passHold
// lowers the number again when a thread leaves. Returns false if the limit passes first.
bool SimBroker::awaitHeld(const std::string& call, int count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(holdMutex_);
  return holdChanged_.wait_for(lock, limit, [&] { return held_[call] >= count; });
}

// Stops the calling thread while the call's name is on hold and returns at once otherwise. The
// first notification wakes awaitHeld, the last one the destructor. The wait gives up holdMutex_
// while it sleeps, which is what lets releaseHeld take it.
void SimBroker::passHold(const std::string& call) {
  std::unique_lock<std::mutex> lock(holdMutex_);
  if (holding_.count(call) == 0) return;
  ++held_[call];
  ++heldCount_;
  holdChanged_.notify_all();
  holdChanged_.wait(lock, [&] { return holding_.count(call) == 0; });
  --held_[call];
  --heldCount_;
  holdChanged_.notify_all();
}

SimBroker* SimBroker::of(const CMPIBroker* broker) { return static_cast<SimBroker*>(broker->hdl); }

// Declares a superclass for all namespaces; isA consults it last. The class maps are written and
// read without mutex_, so classes have to be declared before provider threads start asking.
void SimBroker::addClass(const std::string& className, const std::string& superClass) {
  superClasses_[lowerCimName(className)] = lowerCimName(superClass);
}

// The key joins namespace and class with a colon, both in lower case. heldNamespacesLocked takes
// it apart again, so the form must stay the same in both places.
void SimBroker::addClass(const std::string& nameSpace, const std::string& className, const std::string& superClass) {
  namespaceClasses_[lowerCimName(nameSpace) + ":" + lowerCimName(className)] = lowerCimName(superClass);
}

bool SimBroker::isA(const std::string& className, const std::string& type) const {
  return isA(std::string(), className, type);
}

// A class unknown in the namespace derives from nothing there. Classes the
// namespace holds from MOF derive as declared there, as the object managers
// look a path's class up in its namespace.
bool SimBroker::isA(const std::string& nameSpace, const std::string& className, const std::string& type) const {
  // Walks up one superclass per step and compares before looking up, so a class is itself even if
  // it is unknown. With QEL_Card declared under CIM_Card, asking for CIM_Card compares "qel_card",
  // finds "cim_card" and matches on the second step.
  const std::string wanted = lowerCimName(type);
  const std::string space = lowerCimName(nameSpace) + ":";
  std::string current = lowerCimName(className);
  // The limit of 64 steps ends the walk when declarations form a loop; the answer is then false.
  for (int depth = 0; depth < 64 && !current.empty(); ++depth) {
    if (current == wanted) return true;
    auto here = namespaceClasses_.find(space + current);
    if (here != namespaceClasses_.end()) {
      current = here->second;
      continue;
    }
    if (const SimClassStore::HeldClass* held = classes_.find(nameSpace, current)) {
      current = lowerCimName(held->superClass);
      continue;
    }
    auto everywhere = superClasses_.find(current);
    if (everywhere == superClasses_.end()) return false;
    current = everywhere->second;
  }
  return false;
}

// Replaces an earlier script for the same class. An empty list still counts as a script: the
// enumeration then succeeds with no elements instead of failing with an invalid class, and the
// namespace counts as held.
void SimBroker::setInstanceNames(const std::string& nameSpace, const std::string& className,
                                 std::vector<ScriptedPath> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  instanceNames_[lowerCimName(nameSpace) + ":" + lowerCimName(className)] = std::move(paths);
}

// Scripts the names in the OpenPegasus interop namespace whichever object manager is imitated,
// with InstanceID as the single key of each path.
void SimBroker::setRegisteredProfiles(const std::vector<std::string>& instanceIds) {
  std::vector<ScriptedPath> paths;
  for (const std::string& id : instanceIds) paths.push_back({ScriptedKey{"InstanceID", id}});
  setInstanceNames("root/PG_InterOp", "PG_RegisteredProfile", std::move(paths));
}

std::string SimBroker::interopNamespace() {
  std::lock_guard<std::mutex> lock(mutex_);
  return interopNamespaceLocked();
}

// The caller must hold mutex_, which guards imitated_. Members that already have the lock use this
// form, as interopNamespace() would lock again.
std::string SimBroker::interopNamespaceLocked() const {
  return imitated_ == ObjectManagerKind::Pegasus ? "root/PG_InterOp" : "root/interop";
}

// Lists a namespace as soon as a script or a class mentions it, each once and the interop
// namespace first. Cutting at the last colon turns "root/pg_interop:pg_registeredprofile" into
// "root/pg_interop". The caller must hold mutex_.
std::vector<std::string> SimBroker::heldNamespacesLocked() const {
  std::vector<std::string> held{lowerCimName(interopNamespaceLocked())};
  const auto note = [&held](const std::string& nameSpace) {
    if (std::find(held.begin(), held.end(), nameSpace) == held.end()) held.push_back(nameSpace);
  };
  for (const auto& named : instanceNames_) note(named.first.substr(0, named.first.rfind(':')));
  for (const auto& added : namespaceClasses_) note(added.first.substr(0, added.first.rfind(':')));
  for (const std::string& nameSpace : classes_.namespaces()) note(nameSpace);
  return held;
}

CMPIEnumeration* SimBroker::enumerateNames(const std::string& nameSpace, const std::string& className,
                                          CMPIStatus* rc) {
  // The script is copied under the lock and the paths are built after it is released, because
  // makePath checks for scripted failures and so locks mutex_ itself.
  std::vector<ScriptedPath> scripted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<std::string> held = heldNamespacesLocked();
    if (std::find(held.begin(), held.end(), lowerCimName(nameSpace)) == held.end()) {
      setStatus(rc, CMPI_RC_ERR_INVALID_NAMESPACE);
      return nullptr;
    }
    auto it = instanceNames_.find(lowerCimName(nameSpace) + ":" + lowerCimName(className));
    // A scripted answer goes before the built-in one. Only without a script does CIM_Namespace in
    // the interop namespace answer with one path per held namespace.
    if (it != instanceNames_.end()) {
      scripted = it->second;
    } else if (lowerCimName(className) == "cim_namespace" &&
               lowerCimName(nameSpace) == lowerCimName(interopNamespaceLocked())) {
      for (const std::string& name : held) scripted.push_back({ScriptedKey{"Name", name}});
    } else {
      setStatus(rc, CMPI_RC_ERR_INVALID_CLASS);
      return nullptr;
    }
  }
  std::vector<CMPIData> elements;
  for (const ScriptedPath& keys : scripted) {
    SimObjectPath* path = makePath(nameSpace, className);
    path->host = "localhost";
    for (const ScriptedKey& key : keys) {
      path->keys.push_back({key.name, key.isString ? text(key.text) : number(CMPI_uint32, key.number)});
    }
    elements.push_back(reference(&path->face));
  }
  setStatus(rc, CMPI_RC_OK);
  return &makeEnumeration(elements)->face;
}

CMPIContext* SimBroker::newContext() {
  SimContext* context = adopt(std::make_unique<SimContext>());
  context->face = CMPIContext{context, &kContextFT};
  return &context->face;
}

CMPIContext* SimBroker::newContext(const std::string& principal) {
  CMPIContext* context = newContext();
  objectOf<SimContext>(context)->entries.push_back({CMPIPrincipal, text(principal)});
  return context;
}

SimResult* SimBroker::newResult() {
  SimResult* result = adopt(std::make_unique<SimResult>());
  result->face = CMPIResult{result, &kResultFT};
  return result;
}

// Imitates how a request path reaches a provider. In the EveryClassKey mode plain values are
// marked as keys and the class's missing keys are added without a value: for the class keys
// CreationClassName and Tag and a given Tag, the path holds Tag, then an empty CreationClassName.
// The values are stored as passed, so the objects they point to must outlive the path.
CMPIObjectPath* SimBroker::newPath(const std::string& nameSpace, const std::string& className,
                                   const std::vector<std::pair<std::string, CMPIData>>& keys) {
  SimObjectPath* path = makePath(nameSpace, className);
  const bool everyClassKey = keyHandover() == KeyHandover::EveryClassKey;
  for (const auto& key : keys) {
    CMPIData data = key.second;
    if (everyClassKey && data.state == CMPI_goodValue) data.state = CMPI_keyValue;
    path->keys.push_back({key.first, data});
  }
  if (!everyClassKey) return &path->face;
  std::vector<std::string> classKeys;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = classKeys_.find(lowerCimName(className));
    if (it != classKeys_.end()) classKeys = it->second;
  }
  for (const std::string& name : classKeys) {
    const bool given = std::any_of(path->keys.begin(), path->keys.end(),
                                   [&](const SimNamedData& key) { return lowerCimName(key.name) == lowerCimName(name); });
    if (!given) path->keys.push_back({name, CMPIData{CMPI_string, CMPI_nullValue, {}}});
  }
  return &path->face;
}

// Keeps the pointer, not a copy, so the client's instance must live until endModification. Both
// calls must come from the thread that runs the provider, as entries are filed by thread and
// parallel modifications do not see each other.
void SimBroker::beginModification(const CMPIInstance* sent) {
  std::lock_guard<std::mutex> lock(mutex_);
  modifications_[std::this_thread::get_id()] = objectOf<SimInstance>(sent);
}

void SimBroker::endModification() {
  std::lock_guard<std::mutex> lock(mutex_);
  modifications_.erase(std::this_thread::get_id());
}

const SimInstance* SimBroker::modificationInProgress() {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = modifications_.find(std::this_thread::get_id());
  return found == modifications_.end() ? nullptr : found->second;
}

// For a test's own instances: unlike the provider's newInstance, it adds no class defaults and
// stores the values as passed. The path must carry a usable handle, since it is dereferenced to be
// copied.
CMPIInstance* SimBroker::newInstance(CMPIObjectPath* path,
                                     const std::vector<std::pair<std::string, CMPIData>>& properties) {
  SimInstance* instance = makeInstance(objectOf<SimObjectPath>(path));
  for (const auto& property : properties) instance->properties.push_back({property.first, property.second});
  return &instance->face;
}

CMPIArgs* SimBroker::newArgs(const std::vector<std::pair<std::string, CMPIData>>& args) {
  SimArgs* made = adopt(std::make_unique<SimArgs>());
  made->face = CMPIArgs{made, &kArgsFT};
  // This scripted failure hands out arguments whose hdl is null. The entries are still filled in
  // below, through the pointer to the real object.
  if (injectedFlag("nullHandle:args")) {
    made->face.hdl = nullptr;
    hideHandle(made, &made->face);
  }
  for (const auto& arg : args) made->args.push_back({arg.first, arg.second});
  return &made->face;
}

CMPIString* SimBroker::newString(const std::string& value) { return &makeString(value)->face; }

CMPIArray* SimBroker::newArray(CMPIType elementType, const std::vector<CMPIData>& elements) {
  SimArray* array = makeArray(elementType, 0);
  array->elements = elements;
  return &array->face;
}

// Signed and unsigned types of one width share a case because their bits are the same: an all-ones
// argument for CMPI_sint8 is cut to 0xFF and reads as -1. The real types convert the number
// instead of copying its bits, so 3 becomes 3.0.
CMPIData SimBroker::number(CMPIType type, uint64_t bits, CMPIValueState state) {
  CMPIData data{};
  data.type = type;
  data.state = state;
  data.value.uint64 = 0;
  switch (type) {
    case CMPI_boolean:
      data.value.boolean = bits != 0;
      break;
    case CMPI_uint8:
    case CMPI_sint8:
      data.value.uint8 = static_cast<CMPIUint8>(bits);
      break;
    case CMPI_uint16:
    case CMPI_sint16:
      data.value.uint16 = static_cast<CMPIUint16>(bits);
      break;
    case CMPI_uint32:
    case CMPI_sint32:
      data.value.uint32 = static_cast<CMPIUint32>(bits);
      break;
    case CMPI_real32:
      data.value.real32 = static_cast<float>(bits);
      break;
    case CMPI_real64:
      data.value.real64 = static_cast<double>(bits);
      break;
    default:
      data.value.uint64 = bits;
      break;
  }
  return data;
}

CMPIData SimBroker::text(const std::string& value, CMPIValueState state) {
  CMPIData data{};
  data.type = CMPI_string;
  data.state = state;
  data.value.string = &makeString(value)->face;
  return data;
}

CMPIData SimBroker::dateTime(const std::string& value) {
  CMPIData data{};
  data.type = CMPI_dateTime;
  data.value.dateTime = &makeDateTime(value)->face;
  return data;
}

CMPIData SimBroker::reference(CMPIObjectPath* path, CMPIValueState state) {
  CMPIData data{};
  data.type = CMPI_ref;
  data.state = state;
  data.value.ref = path;
  return data;
}

// The type is taken as passed and must already include the CMPI_ARRAY bit, by which store tells an
// array from a single value.
CMPIData SimBroker::array(CMPIType arrayType, CMPIArray* array, CMPIValueState state) {
  CMPIData data{};
  data.type = arrayType;
  data.state = state;
  data.value.array = array;
  return data;
}

void SimBroker::handKeysOver(KeyHandover mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  keyHandover_ = mode;
}

SimBroker::KeyHandover SimBroker::keyHandover() {
  std::lock_guard<std::mutex> lock(mutex_);
  return keyHandover_;
}

// The class name is stored in lower case for the lookup, but the key names keep their spelling, as
// newPath puts them on paths.
void SimBroker::addClassKeys(const std::string& className, const std::vector<std::string>& keys) {
  std::lock_guard<std::mutex> lock(mutex_);
  classKeys_[lowerCimName(className)] = keys;
}

// Lenient mode has two effects: fault() records nothing, and endCall keeps every context.
void SimBroker::setLenient(bool lenient) {
  std::lock_guard<std::mutex> lock(mutex_);
  lenient_ = lenient;
}

bool SimBroker::lenient() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lenient_;
}

void SimBroker::imitate(ObjectManagerKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  imitated_ = kind;
}

ObjectManagerKind SimBroker::imitated() {
  std::lock_guard<std::mutex> lock(mutex_);
  return imitated_;
}

// Under sfcb all properties pass. Under OpenPegasus a property the held class does not declare is
// left out and noted once as "Class.property". If the class itself is not held, everything passes
// and only the class is noted.
std::vector<SimNamedData> SimBroker::returnedProperties(const SimInstance& instance) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (imitated_ == ObjectManagerKind::Sfcb) return instance.properties;
  const auto note = [this](const std::string& what) {
    if (std::find(dropped_.begin(), dropped_.end(), what) == dropped_.end()) dropped_.push_back(what);
  };
  const SimClassStore::HeldClass* held = classes_.find(instance.path->nameSpace, instance.path->className);
  if (held == nullptr) {
    note(instance.path->className + " (not held)");
    return instance.properties;
  }
  std::vector<SimNamedData> kept;
  for (const SimNamedData& property : instance.properties) {
    if (held->properties.count(lowerCimName(property.name)) != 0) {
      kept.push_back(property);
    } else {
      note(held->name + "." + property.name);
    }
  }
  return kept;
}

std::vector<std::string> SimBroker::dropped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

void SimBroker::fault(const std::string& what) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!lenient_) faults_.push_back(what);
}

std::vector<std::string> SimBroker::faults() {
  std::lock_guard<std::mutex> lock(mutex_);
  return faults_;
}

// Scripts a failure for a call name, replacing an earlier one. With times 2 and skip 1, the first
// call passes, the second and third fail, and the fourth passes again. A negative times never runs
// out, and 0 switches the failure off.
void SimBroker::fail(const std::string& call, CMPIrc rc, int times, int skip) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[call] = {rc, times, skip};
}

// Each call uses up one step of the script, so a broker function must ask only once per provider
// call. Skipped calls are counted down before any failure is.
bool SimBroker::injected(const char* call, CMPIStatus* status) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = failures_.find(call);
  if (it == failures_.end() || it->second.times == 0) return false;
  if (it->second.skip > 0) {
    --it->second.skip;
    return false;
  }
  if (it->second.times > 0) --it->second.times;
  setStatus(status, it->second.rc);
  return true;
}

bool SimBroker::injectedFlag(const std::string& name) { return injected(name.c_str(), nullptr); }

std::vector<SimBroker::Indication> SimBroker::indications() {
  std::lock_guard<std::mutex> lock(mutex_);
  return indications_;
}

// Swapping under one lock means that an indication arriving meanwhile is either in this batch or
// left for the next, and is not lost between reading and clearing.
std::vector<SimBroker::Indication> SimBroker::takeIndications() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Indication> taken;
  taken.swap(indications_);
  return taken;
}

std::vector<SimBroker::Attach> SimBroker::attaches() {
  std::lock_guard<std::mutex> lock(mutex_);
  return attaches_;
}

std::vector<const CMPIContext*> SimBroker::preparedContexts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return prepared_;
}

std::vector<std::string> SimBroker::classQueries() {
  std::lock_guard<std::mutex> lock(mutex_);
  return classQueries_;
}

// Looks only at objects still in the arena, so a test has to ask before endCall removes the ones
// it is interested in. An empty arena gives 0.
int SimBroker::maxReleases() {
  std::lock_guard<std::mutex> lock(mutex_);
  int most = 0;
  for (const auto& object : arena_) most = std::max(most, object->releases);
  return most;
}

size_t SimBroker::objectCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return arena_.size();
}

// Ends a provider call on the calling thread. What this thread made is destroyed, so pointers to
// it are invalid afterwards, while objects of other threads stay until those threads clean up. The
// recorded class queries are cleared for all threads and must be read before.
void SimBroker::endCall() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Prepared contexts stay, with the strings of their entries: the provider
  // keeps them for its threads. In the lenient mode every context stays.
  std::set<const SimObject*> kept;
  // The objects to keep are gathered first, since a context's strings are separate arena entries
  // and cannot be recognised as its own during the removal.
  for (const auto& object : arena_) {
    auto* context = dynamic_cast<SimContext*>(object.get());
    if (context == nullptr || !(context->prepared || lenient_)) continue;
    kept.insert(context);
    for (const SimNamedData& entry : context->entries) {
      if (entry.data.type == CMPI_string && entry.data.value.string != nullptr) {
        kept.insert(static_cast<const SimObject*>(entry.data.value.string->hdl));
      }
    }
  }
  const std::thread::id caller = std::this_thread::get_id();
  arena_.erase(std::remove_if(arena_.begin(), arena_.end(),
                              [&kept, caller](const std::unique_ptr<SimObject>& object) {
                                return object->maker == caller && kept.count(object.get()) == 0;
                              }),
               arena_.end());
  classQueries_.clear();
}

// Unlike endCall, this leaves the class queries alone and disregards the lenient mode. A prepared
// context stays even if this thread made it, because another thread may attach with it.
void SimBroker::endThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::thread::id caller = std::this_thread::get_id();
  arena_.erase(std::remove_if(arena_.begin(), arena_.end(),
                              [caller](const std::unique_ptr<SimObject>& object) {
                                auto* context = dynamic_cast<SimContext*>(object.get());
                                return object->maker == caller && (context == nullptr || !context->prepared);
                              }),
               arena_.end());
}

SimString* SimBroker::makeString(const std::string& value) {
  auto string = std::make_unique<SimString>();
  string->text = value;
  SimString* made = adopt(std::move(string));
  // The face is filled in after the arena has taken the object, as its hdl is the object's own
  // address. The other make functions follow the same pattern.
  made->face = CMPIString{made, &kStringFT};
  return made;
}

SimObjectPath* SimBroker::makePath(const std::string& nameSpace, const std::string& className) {
  auto path = std::make_unique<SimObjectPath>();
  path->nameSpace = nameSpace;
  path->className = className;
  SimObjectPath* made = adopt(std::move(path));
  made->face = CMPIObjectPath{made, &kObjectPathFT};
  if (injectedFlag("nullHandle:path")) {
    made->face.hdl = nullptr;
    hideHandle(made, &made->face);
  }
  return made;
}

// Does not look at the "nullHandle:path" script, so the copies made inside makeInstance and store
// neither use up that failure nor lose their handle. Key values are copied as CMPIData, so a
// string key still points to the same string object as in the source.
SimObjectPath* SimBroker::copyPath(const SimObjectPath& path) {
  auto copy = std::make_unique<SimObjectPath>();
  copy->host = path.host;
  copy->nameSpace = path.nameSpace;
  copy->className = path.className;
  copy->keys = path.keys;
  SimObjectPath* made = adopt(std::move(copy));
  made->face = CMPIObjectPath{made, &kObjectPathFT};
  return made;
}

// The instance gets its own copy of the path, so keys added to the caller's path later do not show
// in it. The path must not be null.
SimInstance* SimBroker::makeInstance(const SimObjectPath* path) {
  SimInstance* made = adopt(std::make_unique<SimInstance>());
  made->path = copyPath(*path);
  made->face = CMPIInstance{made, &kInstanceFT};
  if (injectedFlag("nullHandle:instance")) {
    made->face.hdl = nullptr;
    hideHandle(made, &made->face);
  }
  return made;
}

SimEnumeration* SimBroker::makeEnumeration(const std::vector<CMPIData>& elements) {
  SimEnumeration* enumeration = adopt(std::make_unique<SimEnumeration>());
  enumeration->face = CMPIEnumeration{enumeration, &kEnumerationFT};
  enumeration->elements = elements;
  return enumeration;
}

SimArray* SimBroker::makeArray(CMPIType elementType, CMPICount count) {
  auto array = std::make_unique<SimArray>();
  array->elementType = elementType;
  CMPIData empty{};
  empty.type = elementType;
  empty.state = CMPI_nullValue;
  array->elements.assign(count, empty);
  SimArray* made = adopt(std::move(array));
  made->face = CMPIArray{made, &kArrayFT};
  return made;
}

SimDateTime* SimBroker::makeDateTime(const std::string& value) {
  auto dt = std::make_unique<SimDateTime>();
  dt->text = value;
  SimDateTime* made = adopt(std::move(dt));
  made->face = CMPIDateTime{made, &kDateTimeFT};
  return made;
}

// Makes the broker's own copy of a value. Character data becomes a CMPI string, with a null
// pointer read as empty text; strings, paths, datetimes and arrays are copied into new objects.
// The value pointer must not be null, and the caller must not hold mutex_, since fault locks it.
CMPIData SimBroker::store(const CMPIValue* value, CMPIType type, CMPIValueState state) {
  CMPIData data{};
  data.type = type;
  data.state = state;
  data.value = *value;
  if (type == CMPI_chars) {
    data.type = CMPI_string;
    data.value.string = &makeString(value->chars == nullptr ? "" : value->chars)->face;
    return data;
  }
  // Copied at set time: the provider may release what it handed over.
  auto copyOf = [this](const SimObject* source) {
    // Using a released object is reported, but the value is still copied so that the provider's
    // run goes on. A false result means there is nothing to copy, and the value then stays as
    // passed.
    if (source != nullptr && source->poisoned) fault("a released object was set as a value");
    return source != nullptr;
  };
  // Tested before the switch, because an array type such as CMPI_string with CMPI_ARRAY equals
  // none of the cases and would keep the provider's pointer.
  if (type & CMPI_ARRAY) {
    auto* array = objectOf<SimArray>(value->array);
    if (!copyOf(array)) return data;
    SimArray* copy = makeArray(array->elementType, 0);
    // Only the list of elements is copied; strings inside it remain the same objects.
    copy->elements = array->elements;
    data.value.array = &copy->face;
    return data;
  }
  switch (type) {
    case CMPI_string: {
      auto* string = objectOf<SimString>(value->string);
      if (copyOf(string)) data.value.string = &makeString(string->text)->face;
      return data;
    }
    case CMPI_ref: {
      auto* path = objectOf<SimObjectPath>(value->ref);
      if (copyOf(path)) data.value.ref = &copyPath(*path)->face;
      return data;
    }
    case CMPI_dateTime: {
      auto* dateTime = objectOf<SimDateTime>(value->dateTime);
      if (copyOf(dateTime)) data.value.dateTime = &makeDateTime(dateTime->text)->face;
      return data;
    }
    // Numbers and booleans are complete as they are. An embedded instance also ends here and keeps
    // the pointer that was passed in.
    default:
      return data;
  }
}

void SimBroker::recordIndication(Indication indication) {
  std::lock_guard<std::mutex> lock(mutex_);
  indications_.push_back(std::move(indication));
}

void SimBroker::recordAttach(Attach attach) {
  std::lock_guard<std::mutex> lock(mutex_);
  attaches_.push_back(attach);
}

void SimBroker::recordPrepared(const CMPIContext* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  prepared_.push_back(context);
}

void SimBroker::recordClassQuery(const std::string& query) {
  std::lock_guard<std::mutex> lock(mutex_);
  classQueries_.push_back(query);
}

}  // namespace cmpisim
