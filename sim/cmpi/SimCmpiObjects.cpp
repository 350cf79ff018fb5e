/*
 * Implements the calls a provider makes on the simulated CMPI objects and gathers them in the
 * function tables near the end. A call arrives with a face, self() turns the face into its object
 * and refuses null or released ones, and many calls then ask the broker whether a test wants this
 * call to fail before any data is touched. Strings, copies and clones that are handed out belong
 * to the broker. Keys, properties, arguments and context entries share one set of helpers for
 * named lists, while results record what they receive as text events that can be read back
 * afterwards. Objects handed out with a null handle are found through a process-wide map, which
 * has its own lock.
 */
#include "sim/cmpi/SimCmpiObjects.h"

#include <strings.h>

#include <mutex>

#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

namespace {

CMPIStatus ok() { return CMPIStatus{CMPI_RC_OK, nullptr}; }
// Carries just the code: the message pointer stays null, so a caller must not expect text to
// explain the failure.
CMPIStatus failed(CMPIrc rc) { return CMPIStatus{rc, nullptr}; }

// Guards hiddenObjects(). The mutex is not recursive, so code that holds it must not call
// hiddenObject() or hideHandle(), nor destroy an object that has a hidden face.
std::mutex& hiddenLock() {
  static std::mutex lock;
  return lock;
}
// Maps the address of a face to its object. The map does not own the objects; an entry goes away
// when ~SimObject erases it.
std::map<const void*, SimObject*>& hiddenObjects() {
  static std::map<const void*, SimObject*> objects;
  return objects;
}

// The object behind a CMPI face, without the poison check.
template <typename T, typename Face>
T* anyObject(const Face* face) {
  if (face == nullptr) return nullptr;
  // A null handle may belong to an object that was registered with hideHandle(), so the address of
  // the face is looked up; a face nobody registered gives null. The cast to T is unchecked, so T
  // must be the type the face belongs to.
  if (face->hdl == nullptr) return static_cast<T*>(hiddenObject(face));
  // The handle is read back as a SimObject pointer before the step down to T, so SimObject has to
  // be the first base of a simulated type, at the same address as the object.
  return static_cast<T*>(static_cast<SimObject*>(face->hdl));
}

// The object behind a CMPI face; a released one refuses the call (as freed
// memory would in an object manager) and the fault is recorded.
template <typename T, typename Face>
T* self(const Face* face) {
  T* object = anyObject<T>(face);
  // Reading the poisoned flag after a release works because releaseObject() only marks the object
  // and does not free it.
  if (object == nullptr || !object->poisoned) return object;
  // In lenient mode, or without a broker, a released object goes on answering as if nothing had
  // happened.
  if (object->broker == nullptr || object->broker->lenient()) return object;
  // In strict mode the fault is recorded here and the null result makes the calling function
  // answer CMPI_RC_ERR_INVALID_HANDLE, so callers need no check of their own for released objects.
  object->broker->fault("call through a released object");
  return nullptr;
}

// Whether the status of a successful call is written: object managers in use
// leave some of them unwritten.
bool strict(const SimObject* object) { return object->broker != nullptr && !object->broker->lenient(); }

// The state CMPI_notFound lets a caller tell a missing or failed value from one that exists but is
// null, which has the state CMPI_nullValue.
CMPIData notFound() {
  CMPIData data{};
  data.type = CMPI_null;
  data.state = CMPI_notFound;
  return data;
}

// True means the broker wants the named call to fail. Callers then return at once and leave the
// status as the broker's injected() left it, so nothing may overwrite it after a true answer. An
// object without a broker cannot be made to fail.
bool injected(SimObject* object, const char* call, CMPIStatus* status) {
  return object->broker != nullptr && object->broker->injected(call, status);
}

// Marks the object as released and leaves its memory to the broker. The first release sets
// poisoned and succeeds. A second one raises the count to 2 and, in strict mode, records a fault
// and fails; in lenient mode it succeeds again.
template <typename T>
CMPIStatus releaseObject(T* face) {
  // Uses anyObject() rather than self(), since self() would turn a released object into null in
  // strict mode and the repeated release could be neither counted nor reported under its own
  // message.
  auto* object = anyObject<SimObject>(face);
  if (object == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  ++object->releases;
  if (object->poisoned && strict(object)) {
    object->broker->fault("second release of an object");
    return failed(CMPI_RC_ERR_INVALID_HANDLE);
  }
  object->poisoned = true;
  return ok();
}

// Positions start at 0, so with three entries index 2 is the last and index 3 is refused. On
// refusal the caller's name pointer is left untouched.
CMPIData dataAt(const std::vector<SimNamedData>& list, CMPICount index, CMPIString** name, SimBroker* broker,
                CMPIStatus* status) {
  if (index >= list.size()) {
    setStatus(status, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return notFound();
  }
  // The name string is made just when the caller asks for it, as a new broker object on each call.
  if (name != nullptr) *name = &broker->makeString(list[index].name)->face;
  setStatus(status, CMPI_RC_OK);
  return list[index].data;
}

// Returns the first entry whose name matches without case, as CIM names compare. A null name is
// answered like an unknown one, even when the list is empty.
CMPIData dataNamed(const std::vector<SimNamedData>& list, const char* name, CMPIStatus* status) {
  for (const SimNamedData& entry : list) {
    // The null test has to come before strcasecmp, which must not be given a null pointer.
    if (name != nullptr && strcasecmp(entry.name.c_str(), name) == 0) {
      setStatus(status, CMPI_RC_OK);
      return entry.data;
    }
  }
  setStatus(status, CMPI_RC_ERR_NO_SUCH_PROPERTY);
  return notFound();
}

// The named values (keys, properties, arguments, context entries) of the
// object behind a face: by name, by position and their count. `call` names
// the call a test may make fail; null where the call has no such fault.
template <typename T, typename Face>
CMPIData namedValue(const Face* face, std::vector<SimNamedData> T::*list, const char* name, CMPIStatus* status,
                    const char* call) {
  // The member pointer picks the list inside the object, so one body serves paths, instances,
  // arguments and contexts. T must be the type that really stands behind the face.
  auto* object = self<T>(face);
  if (object == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return notFound();
  }
  // The injected failure comes after the handle check, because it needs the object's broker, and
  // before the lookup, so a failure set by a test wins even when the name exists.
  if (call != nullptr && injected(object, call, status)) return notFound();
  return dataNamed(object->*list, name, status);
}

template <typename T, typename Face>
CMPIData namedValueAt(const Face* face, std::vector<SimNamedData> T::*list, CMPICount index, CMPIString** name,
                      CMPIStatus* status, const char* call) {
  auto* object = self<T>(face);
  if (object == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return notFound();
  }
  if (call != nullptr && injected(object, call, status)) return notFound();
  // The object's broker goes along because dataAt() may have to make a string for the entry's
  // name.
  return dataAt(object->*list, index, name, object->broker, status);
}

template <typename T, typename Face>
CMPICount namedCount(const Face* face, std::vector<SimNamedData> T::*list, CMPIStatus* status, const char* call) {
  auto* object = self<T>(face);
  if (object == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return 0;
  }
  if (call != nullptr && injected(object, call, status)) return 0;
  // An empty list and a failed call both return 0, so the status is what tells them apart.
  setStatus(status, CMPI_RC_OK);
  return static_cast<CMPICount>((object->*list).size());
}

// Sets a value by name without case. An existing entry keeps its position and its first spelling
// and gets the new data: putting "Name" and then "NAME" leaves one entry, "Name", holding the
// second value. A new name goes to the end, so positions already read stay valid.
void put(std::vector<SimNamedData>& list, const std::string& name, const CMPIData& data) {
  for (SimNamedData& entry : list) {
    if (strcasecmp(entry.name.c_str(), name.c_str()) == 0) {
      entry.data = data;
      return;
    }
  }
  list.push_back({name, data});
}

// --- string, date-time ------------------------------------------------------

const char* stringChars(const CMPIString* face, CMPIStatus* status) {
  // Without an object there is no broker to ask for the mode, so a null or refused face writes the
  // status even where a good call would leave it alone.
  auto* string = self<SimString>(face);
  if (string == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  // Strict: the pointer is the whole answer, the status stays unwritten.
  const bool writeStatus = !strict(string);
  // Takes the status of an injected failure in strict mode, so the caller sees a null pointer and
  // an untouched status, just as the rule above demands for success.
  CMPIStatus unused{};
  if (injected(string, "getCharPtr", writeStatus ? status : &unused)) return nullptr;
  if (writeStatus) setStatus(status, CMPI_RC_OK);
  // The characters belong to the string object: the caller must not free them, and they last as
  // long as the object and its text. A string marked nullText answers null although the call
  // itself did not fail.
  return string->nullText ? nullptr : string->text.c_str();
}

CMPIString* dateTimeString(const CMPIDateTime* face, CMPIStatus* status) {
  auto* dt = self<SimDateTime>(face);
  if (dt == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  if (injected(dt, "getStringFormat", status)) return nullptr;
  setStatus(status, CMPI_RC_OK);
  // Builds a new string object from the stored text on each call, so releasing one answer does not
  // touch the date-time or an earlier answer.
  return &dt->broker->makeString(dt->text)->face;
}

CMPIBoolean dateTimeIsInterval(const CMPIDateTime* face, CMPIStatus* status) {
  auto* dt = self<SimDateTime>(face);
  setStatus(status, dt == nullptr ? CMPI_RC_ERR_INVALID_HANDLE : CMPI_RC_OK);
  // A CIM date-time has 25 characters, and the one at index 21 separates the kinds: a sign for a
  // point in time, a colon for an interval. "00000001000000.000000:000", one day, has the colon
  // there. The size test comes first so that index 21 is known to exist.
  return dt != nullptr && dt->text.size() == 25 && dt->text[21] == ':';
}

// --- object path ---------------------------------------------------------------

CMPIObjectPath* pathClone(const CMPIObjectPath* face, CMPIStatus* status) {
  auto* path = self<SimObjectPath>(face);
  if (path == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  setStatus(status, CMPI_RC_OK);
  return &path->broker->copyPath(*path)->face;
}

// Shared getter for the path's texts; `member` selects which one. When the broker has the flag
// named by `nullFlag` set, the caller gets a real string object whose characters read as null,
// which exercises a provider that checks the object but not its characters.
CMPIString* pathText(const CMPIObjectPath* face, CMPIStatus* status, const char* call, const char* nullFlag,
                     std::string SimObjectPath::*member) {
  auto* path = self<SimObjectPath>(face);
  if (path == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  if (injected(path, call, status)) return nullptr;
  setStatus(status, CMPI_RC_OK);
  SimString* string = path->broker->makeString((*path).*member);
  if (nullFlag != nullptr && path->broker->injectedFlag(nullFlag)) string->nullText = true;
  return &string->face;
}

// Shared setter for the path's texts. A null text is accepted rather than refused, and an injected
// failure returns before the old text is changed.
CMPIStatus pathSetText(CMPIObjectPath* face, const char* text, const char* call, std::string SimObjectPath::*member) {
  auto* path = self<SimObjectPath>(face);
  if (path == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  CMPIStatus status = ok();
  if (injected(path, call, &status)) return status;
  (*path).*member = text == nullptr ? "" : text;
  return ok();
}

CMPIStatus pathSetNameSpace(CMPIObjectPath* op, const char* ns) {
  return pathSetText(op, ns, "setNameSpace", &SimObjectPath::nameSpace);
}
CMPIString* pathGetNameSpace(const CMPIObjectPath* op, CMPIStatus* rc) {
  return pathText(op, rc, "getNameSpace", "nullNamespaceText", &SimObjectPath::nameSpace);
}
CMPIStatus pathSetHostname(CMPIObjectPath* op, const char* hn) {
  return pathSetText(op, hn, "setHostname", &SimObjectPath::host);
}
// Passes no null-text flag, unlike the getters for namespace and class name: a test can make this
// call fail, but this getter does not mark its string as null.
CMPIString* pathGetHostname(const CMPIObjectPath* op, CMPIStatus* rc) {
  return pathText(op, rc, "getHostname", nullptr, &SimObjectPath::host);
}
CMPIStatus pathSetClassName(CMPIObjectPath* op, const char* cn) {
  return pathSetText(op, cn, "setClassName", &SimObjectPath::className);
}
CMPIString* pathGetClassName(const CMPIObjectPath* op, CMPIStatus* rc) {
  return pathText(op, rc, "getClassName", "nullClassNameText", &SimObjectPath::className);
}

CMPIStatus pathAddKey(CMPIObjectPath* face, const char* name, const CMPIValue* value, const CMPIType type) {
  auto* path = self<SimObjectPath>(face);
  if (path == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  // A key needs a value: null is refused here, whereas instanceSetProperty() and argsAdd() turn a
  // null value into a typed null.
  if (name == nullptr || value == nullptr) return failed(CMPI_RC_ERR_INVALID_PARAMETER);
  CMPIStatus status = ok();
  if (injected(path, "addKey", &status)) return status;
  // The value goes through the broker's store() with the state CMPI_keyValue, and put() replaces a
  // key of the same name instead of adding a second one.
  put(path->keys, name, path->broker->store(value, type, CMPI_keyValue));
  return ok();
}

// Has no injected failure and does not turn a null key into an error; reading by position, below,
// does both.
CMPIData pathGetKey(const CMPIObjectPath* face, const char* name, CMPIStatus* status) {
  return namedValue(face, &SimObjectPath::keys, name, status, nullptr);
}

// An unset key (handed over null) reads as an error.
CMPIData pathGetKeyAt(const CMPIObjectPath* face, CMPICount index, CMPIString** name, CMPIStatus* status) {
  CMPIData data = namedValueAt(face, &SimObjectPath::keys, index, name, status, "getKeyAt");
  // Just the status changes; the data still goes back with its type and null state. A failed
  // lookup has the state CMPI_notFound, so it keeps the status it already has.
  if (data.state == CMPI_nullValue) setStatus(status, CMPI_RC_ERR_NO_SUCH_PROPERTY);
  return data;
}

CMPICount pathGetKeyCount(const CMPIObjectPath* face, CMPIStatus* status) {
  return namedCount(face, &SimObjectPath::keys, status, "getKeyCount");
}

CMPIStatus pathSetNameSpaceFrom(CMPIObjectPath* face, const CMPIObjectPath* src) {
  auto* path = self<SimObjectPath>(face);
  // Both faces are resolved before either is tested, so in strict mode two released paths record
  // two faults. The source is not changed.
  auto* from = self<SimObjectPath>(src);
  if (path == nullptr || from == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  path->nameSpace = from->nameSpace;
  return ok();
}

// Does what pathSetNameSpaceFrom() does and copies the host too, so the target ends with both from
// the same source.
CMPIStatus pathSetHostAndNameSpaceFrom(CMPIObjectPath* face, const CMPIObjectPath* src) {
  auto* path = self<SimObjectPath>(face);
  auto* from = self<SimObjectPath>(src);
  if (path == nullptr || from == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  path->nameSpace = from->nameSpace;
  path->host = from->host;
  return ok();
}

CMPIString* pathToString(const CMPIObjectPath* face, CMPIStatus* status) {
  auto* path = self<SimObjectPath>(face);
  if (path == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  setStatus(status, CMPI_RC_OK);
  return &path->broker->makeString(renderPath(face))->face;
}

// --- instance --------------------------------------------------------------------

CMPIInstance* instanceClone(const CMPIInstance* face, CMPIStatus* status) {
  auto* instance = self<SimInstance>(face);
  if (instance == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SimInstance* copy = instance->broker->makeInstance(instance->path);
  // The list is copied, but strings, arrays and other encapsulated values inside it are still the
  // same objects as in the original; contextClone() goes further and stores each value anew.
  // Assigning the list directly also bypasses the filter, which already acted when the properties
  // were set.
  copy->properties = instance->properties;
  // The filter goes with the clone, so later sets on it drop the same names as on the original.
  copy->hasFilter = instance->hasFilter;
  copy->filter = instance->filter;
  setStatus(status, CMPI_RC_OK);
  return &copy->face;
}

CMPIData instanceGetProperty(const CMPIInstance* face, const char* name, CMPIStatus* status) {
  return namedValue(face, &SimInstance::properties, name, status, nullptr);
}

CMPIData instanceGetPropertyAt(const CMPIInstance* face, CMPICount index, CMPIString** name, CMPIStatus* status) {
  return namedValueAt(face, &SimInstance::properties, index, name, status, "getPropertyAt");
}

CMPICount instanceGetPropertyCount(const CMPIInstance* face, CMPIStatus* status) {
  return namedCount(face, &SimInstance::properties, status, "getPropertyCount");
}

// Decides whether a property is dropped. Names compare without case, and the keys of the
// instance's path pass even when the filter does not list them. With the filter {"Name"} and the
// key "DeviceID", "name" and "deviceid" are kept and "Status" is dropped. A filter without names
// lets just the keys through.
bool filteredOut(const SimInstance& instance, const std::string& name) {
  if (!instance.hasFilter) return false;
  for (const std::string& kept : instance.filter) {
    if (strcasecmp(kept.c_str(), name.c_str()) == 0) return false;
  }
  for (const SimNamedData& key : instance.path->keys) {
    if (strcasecmp(key.name.c_str(), name.c_str()) == 0) return false;
  }
  return true;
}

CMPIStatus instanceSetProperty(const CMPIInstance* face, const char* name, const CMPIValue* value, CMPIType type) {
  auto* instance = self<SimInstance>(face);
  if (instance == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  if (name == nullptr) return failed(CMPI_RC_ERR_INVALID_PARAMETER);
  CMPIStatus status = ok();
  if (injected(instance, "setProperty", &status)) return status;
  // A filtered property counts as success, so the provider cannot tell that it was dropped. The
  // test follows the injected failure, which therefore also hits properties the filter would drop.
  if (filteredOut(*instance, name)) return ok();
  // A null value is stored as an entry of the given type with the state CMPI_nullValue, so the
  // property exists and is counted.
  CMPIData data =
      value == nullptr ? CMPIData{type, CMPI_nullValue, {}} : instance->broker->store(value, type, CMPI_goodValue);
  put(instance->properties, name, data);
  return ok();
}

// The origin is ignored. As the call goes through instanceSetProperty(), the filter and a failure
// set for "setProperty" apply here as well.
CMPIStatus instanceSetPropertyWithOrigin(const CMPIInstance* face, const char* name, const CMPIValue* value,
                                         CMPIType type, const char*) {
  return instanceSetProperty(face, name, value, type);
}

CMPIObjectPath* instanceGetObjectPath(const CMPIInstance* face, CMPIStatus* status) {
  auto* instance = self<SimInstance>(face);
  if (instance == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  setStatus(status, CMPI_RC_OK);
  // Hands out a copy, so a provider that changes or releases the answer does not alter the
  // instance's own path, which the filter relies on for its keys.
  return &instance->broker->copyPath(*instance->path)->face;
}

// Replaces the filter. A null list lifts it, while a list holding just the closing null keeps it
// on with no names, so that keys alone pass. Properties already set are not removed, so the filter
// must be in place before the properties are set. The key list is ignored, since the key names
// come from the path.
CMPIStatus instanceSetPropertyFilter(CMPIInstance* face, const char** properties, const char**) {
  auto* instance = self<SimInstance>(face);
  if (instance == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  instance->hasFilter = properties != nullptr;
  instance->filter.clear();
  for (const char** p = properties; p != nullptr && *p != nullptr; ++p) instance->filter.emplace_back(*p);
  return ok();
}

CMPIStatus instanceSetObjectPath(CMPIInstance* face, const CMPIObjectPath* op) {
  auto* instance = self<SimInstance>(face);
  auto* path = self<SimObjectPath>(op);
  if (instance == nullptr || path == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  // The instance gets its own copy of the path. The new keys decide from now on which names pass
  // the filter; the properties already held stay as they are.
  instance->path = instance->broker->copyPath(*path);
  return ok();
}

// --- args ------------------------------------------------------------------------

CMPIArgs* argsClone(const CMPIArgs* face, CMPIStatus* status) {
  auto* args = self<SimArgs>(face);
  if (args == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  auto copy = std::make_unique<SimArgs>();
  copy->args = args->args;
  SimArgs* made = args->broker->adopt(std::move(copy));
  // The face gets the clone's own address as its handle, so calls through it reach the clone and
  // not the original. The two lists are separate afterwards, though encapsulated values in them
  // are shared.
  made->face = CMPIArgs{made, &kArgsFT};
  setStatus(status, CMPI_RC_OK);
  return &made->face;
}

CMPIStatus argsAdd(const CMPIArgs* face, const char* name, const CMPIValue* value, const CMPIType type) {
  auto* args = self<SimArgs>(face);
  if (args == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  if (name == nullptr) return failed(CMPI_RC_ERR_INVALID_PARAMETER);
  CMPIStatus status = ok();
  if (injected(args, "addArg", &status)) return status;
  // A null value is allowed and becomes an argument of the given type with a null state.
  CMPIData data =
      value == nullptr ? CMPIData{type, CMPI_nullValue, {}} : args->broker->store(value, type, CMPI_goodValue);
  put(args->args, name, data);
  return ok();
}

CMPIData argsGet(const CMPIArgs* face, const char* name, CMPIStatus* status) {
  return namedValue(face, &SimArgs::args, name, status, nullptr);
}

CMPIData argsGetAt(const CMPIArgs* face, CMPICount index, CMPIString** name, CMPIStatus* status) {
  return namedValueAt(face, &SimArgs::args, index, name, status, "getArgAt");
}

CMPICount argsCount(const CMPIArgs* face, CMPIStatus* status) {
  return namedCount(face, &SimArgs::args, status, "getArgCount");
}

// --- array -----------------------------------------------------------------------

CMPIArray* arrayClone(const CMPIArray* face, CMPIStatus* status) {
  auto* array = self<SimArray>(face);
  if (array == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  // The array is made with size 0 because the next step replaces its elements as a whole, which
  // also sets the size.
  SimArray* copy = array->broker->makeArray(array->elementType, 0);
  copy->elements = array->elements;
  setStatus(status, CMPI_RC_OK);
  return &copy->face;
}

CMPICount arraySize(const CMPIArray* face, CMPIStatus* status) {
  auto* array = self<SimArray>(face);
  if (array == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return 0;
  }
  if (injected(array, "getSize", status)) return 0;
  setStatus(status, CMPI_RC_OK);
  return static_cast<CMPICount>(array->elements.size());
}

CMPIType arrayType(const CMPIArray* face, CMPIStatus* status) {
  auto* array = self<SimArray>(face);
  setStatus(status, array == nullptr ? CMPI_RC_ERR_INVALID_HANDLE : CMPI_RC_OK);
  return array == nullptr ? CMPIType(CMPI_null) : array->elementType;
}

CMPIData arrayElementAt(const CMPIArray* face, CMPICount index, CMPIStatus* status) {
  auto* array = self<SimArray>(face);
  if (array == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return notFound();
  }
  // Here an injected failure wins over a bad index; arraySetElementAt() checks the index first, so
  // a write out of range never reaches the injection.
  if (injected(array, "getElementAt", status)) return notFound();
  if (index >= array->elements.size()) {
    setStatus(status, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return notFound();
  }
  setStatus(status, CMPI_RC_OK);
  return array->elements[index];
}

CMPIStatus arraySetElementAt(CMPIArray* face, CMPICount index, const CMPIValue* value, CMPIType type) {
  auto* array = self<SimArray>(face);
  if (array == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  // Writing does not grow the array: with three elements, index 3 is refused.
  if (index >= array->elements.size()) return failed(CMPI_RC_ERR_NO_SUCH_PROPERTY);
  CMPIStatus status = ok();
  if (injected(array, "setElementAt", &status)) return status;
  array->elements[index] =
      value == nullptr ? CMPIData{type, CMPI_nullValue, {}} : array->broker->store(value, type, CMPI_goodValue);
  return ok();
}

// --- context ---------------------------------------------------------------------

CMPIContext* contextClone(const CMPIContext* face, CMPIStatus* status) {
  auto* context = self<SimContext>(face);
  if (context == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  // A deep copy: a clone outlives the request whose objects it came from.
  auto copy = std::make_unique<SimContext>();
  // Each value passes through the broker's store() with its own type and state. The `prepared`
  // mark is not copied, so a clone starts with it false.
  for (const SimNamedData& entry : context->entries) {
    copy->entries.push_back({entry.name, context->broker->store(&entry.data.value, entry.data.type, entry.data.state)});
  }
  SimContext* made = context->broker->adopt(std::move(copy));
  made->face = CMPIContext{made, &kContextFT};
  setStatus(status, CMPI_RC_OK);
  return &made->face;
}

CMPIData contextGetEntry(const CMPIContext* face, const char* name, CMPIStatus* status) {
  // Of the calls that read a context, this is the one a test can make fail; the two below pass no
  // call name.
  return namedValue(face, &SimContext::entries, name, status, "getEntry");
}

CMPIData contextGetEntryAt(const CMPIContext* face, CMPICount index, CMPIString** name, CMPIStatus* status) {
  return namedValueAt(face, &SimContext::entries, index, name, status, nullptr);
}

CMPICount contextGetEntryCount(const CMPIContext* face, CMPIStatus* status) {
  return namedCount(face, &SimContext::entries, status, nullptr);
}

CMPIStatus contextAddEntry(const CMPIContext* face, const char* name, const CMPIValue* value, const CMPIType type) {
  auto* context = self<SimContext>(face);
  if (context == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  // A context entry needs a value, as a key does; null is refused instead of being stored as a
  // typed null.
  if (name == nullptr || value == nullptr) return failed(CMPI_RC_ERR_INVALID_PARAMETER);
  put(context->entries, name, context->broker->store(value, type, CMPI_goodValue));
  return ok();
}

// --- result ----------------------------------------------------------------------

// Data after "done" is a provider fault.
bool afterDone(SimResult* result) {
  // True tells the caller to refuse the data. The fault is recorded in both modes, but lenient
  // mode returns false, so the data is still added and its event stands behind "done".
  if (!result->done) return false;
  result->broker->fault("result data after done");
  return !result->broker->lenient();
}

CMPIStatus resultReturnData(const CMPIResult* face, const CMPIValue* value, const CMPIType type) {
  auto* result = self<SimResult>(face);
  // passHold() runs before the done flag is read, so a "done" that arrives while this call is
  // still in there counts against it.
  if (result != nullptr) result->broker->passHold("returnData");
  if (result == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  if (afterDone(result)) return failed(CMPI_RC_ERR_FAILED);
  if (value == nullptr) return failed(CMPI_RC_ERR_INVALID_PARAMETER);
  // A plain copy of the caller's value is enough, because it is turned into text at once and not
  // kept.
  CMPIData data{type, CMPI_goodValue, *value};
  result->events.push_back("data " + typeName(type) + "=" + renderData(data));
  return ok();
}

CMPIStatus resultReturnInstance(const CMPIResult* face, const CMPIInstance* inst) {
  auto* result = self<SimResult>(face);
  if (result != nullptr) result->broker->passHold("returnInstance");
  auto* instance = self<SimInstance>(inst);
  if (result == nullptr || instance == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  if (afterDone(result)) return failed(CMPI_RC_ERR_FAILED);
  // The properties as the broker says a client receives them. Both the event text and the kept
  // copies are built from this list, so they agree with each other.
  const std::vector<SimNamedData> received = result->broker->returnedProperties(*instance);
  result->events.push_back("instance " + renderPath(&instance->path->face) + "{" + renderNamed(received) + "}");
  result->filters.push_back(instance->hasFilter ? instance->filter : std::vector<std::string>{"<none>"});
  std::vector<SimNamedData> copies;
  for (const SimNamedData& property : received) {
    const CMPIData& data = property.data;
    // Good values are stored anew through the broker, so that the record does not depend on the
    // provider's objects; values in another state, such as null, are taken over as they are.
    copies.push_back({property.name, data.state == CMPI_goodValue
                                         ? result->broker->store(&data.value, data.type, data.state)
                                         : data});
  }
  result->instances.push_back(std::move(copies));
  return ok();
}

CMPIStatus resultReturnObjectPath(const CMPIResult* face, const CMPIObjectPath* ref) {
  auto* result = self<SimResult>(face);
  if (result != nullptr) result->broker->passHold("returnObjectPath");
  if (result == nullptr || self<SimObjectPath>(ref) == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  if (afterDone(result)) return failed(CMPI_RC_ERR_FAILED);
  result->events.push_back("path " + renderPath(ref));
  // Keeps a copy, so the provider may change or release its path after this call without affecting
  // the record.
  result->paths.push_back(result->broker->copyPath(*self<SimObjectPath>(ref)));
  return ok();
}

CMPIStatus resultReturnDone(const CMPIResult* face) {
  auto* result = self<SimResult>(face);
  if (result != nullptr) result->broker->passHold("returnDone");
  if (result == nullptr) return failed(CMPI_RC_ERR_INVALID_HANDLE);
  if (result->done) {
    // A second "done" is a fault in both modes. Strict mode refuses it and doneCount() stays at 1;
    // lenient mode goes on and records it, so doneCount() becomes 2.
    result->broker->fault("second done");
    if (!result->broker->lenient()) return failed(CMPI_RC_ERR_FAILED);
  }
  result->done = true;
  result->events.push_back("done");
  return ok();
}

// --- enumeration -----------------------------------------------------------------

CMPIBoolean enumerationHasNext(const CMPIEnumeration* face, CMPIStatus* status) {
  auto* enumeration = self<SimEnumeration>(face);
  if (enumeration == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return 0;
  }
  // An injected failure also answers 0, which ends a provider's loop like a normal end; the status
  // alone shows the difference.
  if (injected(enumeration, "hasNext", status)) return 0;
  setStatus(status, CMPI_RC_OK);
  return enumeration->next < enumeration->elements.size() ? 1 : 0;
}

CMPIData enumerationGetNext(const CMPIEnumeration* face, CMPIStatus* status) {
  auto* enumeration = self<SimEnumeration>(face);
  if (enumeration == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return notFound();
  }
  if (injected(enumeration, "getNext", status)) return notFound();
  if (enumeration->next >= enumeration->elements.size()) {
    setStatus(status, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return notFound();
  }
  setStatus(status, CMPI_RC_OK);
  // Reading moves the position by one. With two elements, the calls return index 0, then 1, and
  // the third is refused with the position left at 2. An injected failure returns earlier and does
  // not use up an element.
  return enumeration->elements[enumeration->next++];
}

CMPIEnumeration* enumerationClone(const CMPIEnumeration* face, CMPIStatus* status) {
  auto* enumeration = self<SimEnumeration>(face);
  if (enumeration == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SimEnumeration* copy = enumeration->broker->makeEnumeration(enumeration->elements);
  // The clone goes on from the same place: after one of three elements is read, it still has two
  // to give. From then on the two positions move independently.
  copy->next = enumeration->next;
  setStatus(status, CMPI_RC_OK);
  return &copy->face;
}

CMPIArray* enumerationToArray(const CMPIEnumeration* face, CMPIStatus* status) {
  auto* enumeration = self<SimEnumeration>(face);
  if (enumeration == nullptr) {
    setStatus(status, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SimArray* array = enumeration->broker->makeArray(CMPI_ref, 0);
  // Takes the whole list, including elements already read, and leaves the position of the
  // enumeration alone. The array's type is given as CMPI_ref, while the elements keep their own
  // type fields.
  array->elements = enumeration->elements;
  setStatus(status, CMPI_RC_OK);
  return &array->face;
}

}  // namespace

// The entries of this and the following tables are positional, so they must stand in the order in
// which CMPI declares the function pointers. A null entry is a call the simulation does not offer,
// here clone; calling it would go through a null pointer. The extern declarations in the header
// are needed, because a const object at namespace scope is otherwise local to its source file.
const CMPIStringFT kStringFT = {CMPICurrentVersion, releaseObject<CMPIString>, nullptr, stringChars};
const CMPIDateTimeFT kDateTimeFT = {CMPICurrentVersion, releaseObject<CMPIDateTime>, nullptr, nullptr,
                                    dateTimeString,     dateTimeIsInterval};
// The four null entries before pathToString are the qualifier getters. They must stay, or
// pathToString would move into the wrong slot.
const CMPIObjectPathFT kObjectPathFT = {CMPICurrentVersion,
                                        releaseObject<CMPIObjectPath>,
                                        pathClone,
                                        pathSetNameSpace,
                                        pathGetNameSpace,
                                        pathSetHostname,
                                        pathGetHostname,
                                        pathSetClassName,
                                        pathGetClassName,
                                        pathAddKey,
                                        pathGetKey,
                                        pathGetKeyAt,
                                        pathGetKeyCount,
                                        pathSetNameSpaceFrom,
                                        pathSetHostAndNameSpaceFrom,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        pathToString};
const CMPIInstanceFT kInstanceFT = {CMPICurrentVersion,    releaseObject<CMPIInstance>,  instanceClone,
                                    instanceGetProperty,   instanceGetPropertyAt,        instanceGetPropertyCount,
                                    instanceSetProperty,   instanceGetObjectPath,        instanceSetPropertyFilter,
                                    instanceSetObjectPath, instanceSetPropertyWithOrigin};
const CMPIArgsFT kArgsFT = {CMPICurrentVersion, releaseObject<CMPIArgs>, argsClone, argsAdd, argsGet, argsGetAt,
                            argsCount};
const CMPIArrayFT kArrayFT = {CMPICurrentVersion, releaseObject<CMPIArray>, arrayClone,       arraySize,
                              arrayType,          arrayElementAt,           arraySetElementAt};
// getNext stands before hasNext in the CMPI table, the reverse of the order in which a provider
// calls them.
const CMPIEnumerationFT kEnumerationFT = {CMPICurrentVersion, releaseObject<CMPIEnumeration>, enumerationClone,
                                          enumerationGetNext, enumerationHasNext, enumerationToArray};
const CMPIContextFT kContextFT = {CMPICurrentVersion, releaseObject<CMPIContext>, contextClone,   contextGetEntry,
                                  contextGetEntryAt,  contextGetEntryCount,       contextAddEntry};
// The two null entries are clone and, at the end, returnError.
const CMPIResultFT kResultFT = {CMPICurrentVersion,   releaseObject<CMPIResult>, nullptr,          resultReturnData,
                                resultReturnInstance, resultReturnObjectPath,    resultReturnDone, nullptr};

// Removes the map entry, so that a later object at the same address is not mistaken for this one.
// The derived part that holds the face is already destroyed here, so the pointer may serve as a
// key but must not be followed. Objects without a hidden face return early and take no lock.
SimObject::~SimObject() {
  if (hiddenFace == nullptr) return;
  std::lock_guard<std::mutex> lock(hiddenLock());
  hiddenObjects().erase(hiddenFace);
}

// Registers the face but does not clear its handle; the lookup happens just for a null handle, so
// the caller has to see to that. Use one face per object, because the destructor erases the last
// one registered and no other.
void hideHandle(SimObject* object, const void* face) {
  std::lock_guard<std::mutex> lock(hiddenLock());
  object->hiddenFace = face;
  hiddenObjects()[face] = object;
}

// The lock covers the lookup alone. It does not keep the object alive once the pointer is
// returned.
SimObject* hiddenObject(const void* face) {
  std::lock_guard<std::mutex> lock(hiddenLock());
  auto it = hiddenObjects().find(face);
  return it == hiddenObjects().end() ? nullptr : it->second;
}

// Counts the recorded events instead of reading the done flag, so repeated ones accepted in
// lenient mode show up.
int SimResult::doneCount() const {
  int n = 0;
  for (const std::string& event : events) n += event == "done" ? 1 : 0;
  return n;
}

std::vector<std::string> SimResult::ofKind(const std::string& kind) const {
  std::vector<std::string> out;
  for (const std::string& event : events) {
    // Comparing the kind with its following space keeps a kind from matching a longer word that
    // begins with it. For "path", the event "path X" yields "X". The event "done" has no space and
    // therefore matches no kind; doneCount() is the way to ask for it.
    if (event.compare(0, kind.size() + 1, kind + " ") == 0) out.push_back(event.substr(kind.size() + 1));
  }
  return out;
}

}  // namespace cmpisim
