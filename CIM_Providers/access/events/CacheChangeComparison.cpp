// The comparison of the two cache sides per object type, delivering each
// appeared, changed or disappeared object to the registry's observers.
#include <string>
#include <vector>

#include "CIM_Providers/access/events/CacheSides.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/events/RezIfPluginManagr.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char* kSideMissing = "Failed to acquire Cache Manager Handle!";
constexpr const char* kRegistryMissing = "Failed to acquire Plugin Manager Handle!";

// The identity of an object as the registry takes it: numbers, or a text.
struct Identity {
  // Which fields count depends on the kind: adapters fill first, logical drives first and second,
  // devices all three, and enclosures and SES elements only the text. Numbers not filled stay 0.
  unsigned int first = 0;
  unsigned int second = 0;
  unsigned int third = 0;
  std::string text;
};

// The decimal number at the start of the text; 0 without leading digits.
unsigned int leadingNumber(const std::string& text) {
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so the 64-bit value cannot wrap on a long text: "4294967296" gives
    // 4294967295. "12ab" gives 12.
    if (value > 0xffffffffULL) return 0xffffffffU;
  }
  return static_cast<unsigned int>(value);
}

// The controller number is taken from position 2 of the name, while the logical drive and device
// keys below are read from position 1 on.
void readControllerName(const std::string& value, Identity& id) {
  id.first = leadingNumber(CommonFunctions::getStringAt(value, 2));
}
void readLogicalDriveKey(const std::string& value, Identity& id) {
  id.first = leadingNumber(CommonFunctions::getStringAt(value, 1));
  id.second = leadingNumber(CommonFunctions::getStringAt(value, 2));
}
void readDeviceKey(const std::string& value, Identity& id) {
  id.first = leadingNumber(CommonFunctions::getStringAt(value, 1));
  id.second = leadingNumber(CommonFunctions::getStringAt(value, 2));
  id.third = leadingNumber(CommonFunctions::getStringAt(value, 3));
}
void readText(const std::string& value, Identity& id) { id.text = value; }

// Holds what differs between the object types, so that one algorithm, compareObjects, serves them
// all. The two function pointers belong together: deliver may use only the Identity fields that
// readIdentity of the same kind fills. The rows below are filled by position, so a new field must
// be added at the same place in each. Their lambdas capture nothing, which lets them convert to
// plain function pointers.
struct ComparedKind {
  const char* operation;
  _eQELObjectType type;
  const char* identityProperty;
  void (*readIdentity)(const std::string&, Identity&);
  void (*deliver)(RezIfPluginManagr&, _eQELEventType, const Identity&, const std::vector<CIMProperty>&);
  const char* newReadFailed;
  const char* identityMissing;
  const char* oldReadFailed;
  bool traceEntry;
};

const ComparedKind kAdapters{
    "compareAdapters", QEL_OBJ_CONTROLLER, "CSName", readControllerName,
    [](RezIfPluginManagr& r, _eQELEventType e, const Identity& id, const std::vector<CIMProperty>& c) {
      r.deliverAdapterEventToPlugins(e, id.first, c);
    },
    "Failed to get ne adapter instances", "Failed to get AdapterID", "Failed to get old adapter instances", true};

const ComparedKind kVdisks{
    "compareVdisks", QEL_OBJ_CONCRETE_POOL, "SPInstanceID", readLogicalDriveKey,
    [](RezIfPluginManagr& r, _eQELEventType e, const Identity& id, const std::vector<CIMProperty>& c) {
      r.deliverContainerEventToPlugins(e, id.first, id.second, c);
    },
    "Failed to get ne adapter instances", "Failed to get AdapterID", "Failed to get old adapter instances", false};

const ComparedKind kPdisks{
    "comparePdisks", QEL_OBJ_PHYSICAL_DEVICE, "DDDeviceID", readDeviceKey,
    [](RezIfPluginManagr& r, _eQELEventType e, const Identity& id, const std::vector<CIMProperty>& c) {
      r.deliverPdEventToPlugins(e, id.first, id.second, id.third, c);
    },
    "Failed to get ne adapter instances", "Failed to get AdapterID", "Failed to get old adapter instances", false};

const ComparedKind kEnclosures{
    "compareEnclosureObjects", QEL_OBJ_ENCLOSURE, "Tag", readText,
    [](RezIfPluginManagr& r, _eQELEventType e, const Identity& id, const std::vector<CIMProperty>& c) {
      r.deliverEnclEventToPlugins(e, id.text, c);
    },
    "Failed to get any enclosure instances", "Failed to get enclosure tag", "Failed to get old adapter instances",
    false};

const ComparedKind kSesElements{
    "compareSESObjects", QEL_OBJ_SES_ELEMENT, "DeviceID", readText,
    [](RezIfPluginManagr& r, _eQELEventType e, const Identity& id, const std::vector<CIMProperty>& c) {
      r.deliverSESElementEventToPlugins(e, id.text, c);
    },
    "Failed to get any SES element instances", "Failed to get SES Element deviceID",
    "Failed to get old SES Element instances", false};

// The keys find the same object on the other cache side. Properties without the key flag are left
// out, since a changed value among them would keep a modified object from being found.
std::vector<CIMProperty> keyFlagged(const std::vector<CIMProperty>& properties) {
  std::vector<CIMProperty> keys;
  for (const CIMProperty& property : properties) {
    if (property.m_isKey) keys.push_back(property);
  }
  return keys;
}

// False, after the level-1 log line, when the identity property holds no
// value; an absent identity property leaves the identity empty.
bool readIdentity(CIMInstance& instance, const ComparedKind& kind, Identity& id) {
  const CIMProperty* property = instance.getPropertyByName(kind.identityProperty);
  if (property == nullptr) return true;
  const std::vector<std::string> values = property->getStringValue().m_data;
  if (values.empty()) {
    KyvLogMsg(KYV_LOG_FATAL, "%s", kind.identityMissing);
    return false;
  }
  // Calls the function pointer of the kind, not this function again. Only the first value is used.
  kind.readIdentity(values.front(), id);
  return true;
}

// All instances of the type, or the keyed ones; found means code 0 and at
// least one instance.
bool readInstances(QelCacheManager& side, _eQELObjectType type, const std::vector<CIMProperty>& keys,
                   std::vector<CIMInstance>& out, uint32_t* code = nullptr) {
  // A false result covers a failed read and an empty one alike. Callers that need to tell them
  // apart pass code: the passes log an error for a non-zero code but stay silent when there are
  // just no objects.
  const uint32_t result = side.getRepositoryObject(type, "", keys, false, out);
  if (code != nullptr) *code = result;
  return result == 0 && !out.empty();
}

// The new instance's properties that the old one lacks or holds otherwise.
std::vector<CIMProperty> changedProperties(const std::vector<CIMProperty>& properties, CIMInstance& old) {
  // Looks in one direction only. If the old object has State 1, Size 2 and Name 3 and the new one
  // State 1 and Size 5, the result is Size alone; the vanished Name is not reported.
  std::vector<CIMProperty> changed;
  for (const CIMProperty& property : properties) {
    const CIMProperty* previous = old.getPropertyByName(property.m_name);
    if (previous == nullptr || !property.equals(*previous)) changed.push_back(property);
  }
  return changed;
}

// Takes each object of the new side and looks for it on the old side by its keys. Found with
// differences, it is delivered as modified with just the changed properties; not found, as created
// with all of them. An unchanged object causes no event.
void appearanceAndChangePass(const ComparedKind& kind, const CacheSides& sides, RezIfPluginManagr& registry) {
  std::vector<CIMInstance> current;
  uint32_t code = 0;
  readInstances(*sides.newSide, kind.type, {}, current, &code);
  // A failed read is logged but does not end the pass; the loop runs over whatever was returned.
  if (code != 0) KyvLogMsg(KYV_LOG_ERROR, "%s", kind.newReadFailed);
  for (CIMInstance& instance : current) {
    const std::vector<CIMProperty> properties = instance.getPropertyList();
    const std::vector<CIMProperty> keys = keyFlagged(properties);
    Identity id;
    // An object whose identity has no value is skipped and the rest are still compared.
    if (!readIdentity(instance, kind, id)) continue;
    std::vector<CIMInstance> previous;
    if (readInstances(*sides.oldSide, kind.type, keys, previous)) {
      const std::vector<CIMProperty> changed = changedProperties(properties, previous.front());
      if (!changed.empty()) kind.deliver(registry, QEL_EVENT_MODIFIED, id, changed);
    } else if (!properties.empty()) {
      kind.deliver(registry, QEL_EVENT_CREATED, id, properties);
    }
  }
}

// The reverse of the first pass: it walks the old side and looks for each object on the new one.
// It does not compare properties, as objects on both sides were handled before.
void disappearancePass(const ComparedKind& kind, const CacheSides& sides, RezIfPluginManagr& registry) {
  std::vector<CIMInstance> previous;
  uint32_t code = 0;
  readInstances(*sides.oldSide, kind.type, {}, previous, &code);
  if (code != 0) KyvLogMsg(KYV_LOG_ERROR, "%s", kind.oldReadFailed);
  for (CIMInstance& instance : previous) {
    const std::vector<CIMProperty> keys = keyFlagged(instance.getPropertyList());
    Identity id;
    if (!readIdentity(instance, kind, id)) continue;
    std::vector<CIMInstance> current;
    // Here the code alone decides: a non-zero code reports the object as deleted, with an empty
    // property list, while code 0 with no instances does not. This differs from readInstances,
    // which counts both as not found.
    if (sides.newSide->getRepositoryObject(kind.type, "", keys, false, current) != 0) {
      kind.deliver(registry, QEL_EVENT_DELETED, id, {});
    }
  }
}

// Returns 1 after both passes, and 0 without any event when a cache side or the registry cannot be
// had. In that case the exit trace is not written either.
int compareObjects(const ComparedKind& kind) {
  if (kind.traceEntry) traceLine(kTraceEnterSmis, kind.operation);
  CacheSides sides;
  if (!sides.acquire(kSideMissing)) return 0;
  RezIfPluginManagr* registry = RezIfPluginManagr::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", kRegistryMissing);
    return 0;
  }
  // Observers hear of new and changed objects before deleted ones. An object whose key changed is
  // seen as two: first created under the new key, then, if the new side refuses the old key,
  // deleted under that one.
  appearanceAndChangePass(kind, sides, *registry);
  disappearancePass(kind, sides, *registry);
  traceLine(kTraceExitSmis, kind.operation);
  return 1;
}

// The first "PercentComplete" that the old job lacks or holds otherwise.
std::vector<CIMProperty> changedProgress(const std::vector<CIMProperty>& properties, CIMInstance& old) {
  for (const CIMProperty& property : properties) {
    // Progress is the only thing compared for a job known to both sides, so a change in another
    // property causes no modified event.
    if (property.m_name != "PercentComplete") continue;
    const CIMProperty* previous = old.getPropertyByName(property.m_name);
    if (previous == nullptr || !property.equals(*previous)) return {property};
  }
  return {};
}

}  // namespace

int RezIfEventManager::compareAdapters() { return compareObjects(kAdapters); }
int RezIfEventManager::compareVdisks() { return compareObjects(kVdisks); }
int RezIfEventManager::comparePdisks() { return compareObjects(kPdisks); }
int RezIfEventManager::compareEnclosureObjects() { return compareObjects(kEnclosures); }
int RezIfEventManager::compareSESObjects() { return compareObjects(kSesElements); }

// Compares the jobs only; the other object types have their own methods above. The argument is not
// used, and the result is 1 even when compareLrcObjects stopped early.
int RezIfEventManager::compareWholeCache(bool) {
  traceLine(kTraceEnterSmis, "compareWholeCache");
  compareLrcObjects();
  traceLine(kTraceExitSmis, "compareWholeCache");
  return 1;
}

// Uses the same two passes as compareObjects, but a job is identified to the observers by its key
// properties instead of an Identity, and a modified job carries its progress alone.
void compareLrcObjects() {
  rezMethodTrace trace("compareLrcObjects");
  CacheSides sides;
  if (!sides.acquire(kSideMissing)) return;
  RezIfPluginManagr* registry = RezIfPluginManagr::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", kRegistryMissing);
    return;
  }
  std::vector<CIMInstance> jobs;
  uint32_t code = 0;
  readInstances(*sides.newSide, QEL_OBJ_JOB, {}, jobs, &code);
  if (code != 0) KyvLogMsg(KYV_LOG_ERROR, "Failed to get the LRC instances");
  for (CIMInstance& job : jobs) {
    std::vector<CIMProperty> properties = job.getPropertyList();
    std::vector<CIMProperty> keys = job.getKeyPropertyList();
    std::vector<CIMInstance> previous;
    if (!readInstances(*sides.oldSide, QEL_OBJ_JOB, keys, previous)) {
      if (!properties.empty()) registry->deliverJobProgressEventToPlugins(QEL_EVENT_CREATED, keys, properties);
      // Needed because previous may be empty here, and front() on an empty vector is undefined.
      continue;
    }
    std::vector<CIMProperty> changed = changedProgress(properties, previous.front());
    if (!changed.empty()) registry->deliverJobProgressEventToPlugins(QEL_EVENT_MODIFIED, keys, changed);
  }
  std::vector<CIMInstance> oldJobs;
  // Unlike in disappearancePass, a failed read of the old side ends the function, so no deletions
  // are reported from it. The created and modified events of the first loop are already delivered
  // by then.
  if (sides.oldSide->getRepositoryObject(QEL_OBJ_JOB, "", {}, false, oldJobs) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to get old adapter instances");
    return;
  }
  for (CIMInstance& job : oldJobs) {
    std::vector<CIMProperty> properties = job.getPropertyList();
    std::vector<CIMProperty> keys = job.getKeyPropertyList();
    std::vector<CIMInstance> current;
    if (sides.newSide->getRepositoryObject(QEL_OBJ_JOB, "", keys, false, current) != 0) {
      // The properties come from the old side, the last state known of the job; the other object
      // types send an empty list on deletion.
      registry->deliverJobProgressEventToPlugins(QEL_EVENT_DELETED, keys, properties);
    }
  }
}

ACCESS_NAMESPACE_END
