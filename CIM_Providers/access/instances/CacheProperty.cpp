/*
 * Reads one property of a cached instance into a typed output, or replaces one uint16 property.
 * Each getCacheProperty overload pairs a finder, which locates the instance, with a rule, which
 * sets the logging and the meaning of a missing property, and passes both to readProperty. There
 * the output's type selects the value accessor and whether one value or the whole list is stored.
 * The setters use the same lookups, then send the change to the cache manager under the instance's
 * own keys.
 */
#include "CIM_Providers/access/instances/CacheProperty.h"

#include <functional>
#include <memory>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/instances/CacheLookups.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char* kEmptyValue = "Property Not Found in Cache";
constexpr const char* kMissing16Bit = "Property not found in Cache";

// The debug kinds write one line before the lookup, so it appears even when the lookup fails; the
// method trace object lives until the read returns.
enum class EntryLine { MethodTrace, AdapterDebug, VdiskDebug, None };

// What a read does when the instance has no property of the name.
enum class WhenAbsent {
  // The code does not tell a found value from a missing one, so a caller that cares must give the
  // output a known value before the read.
  SucceedUnchanged,  // 0, output as it was (a list stays empty)
  Refuse,            // 10 with the read's message
};

struct ReadRule {
  EntryLine entry;
  WhenAbsent absent;
  const char* message;  // logged for an empty value list and for a refused missing property
};

const ReadRule k32BitRead{EntryLine::MethodTrace, WhenAbsent::SucceedUnchanged, kEmptyValue};
const ReadRule kTracedRead{EntryLine::MethodTrace, WhenAbsent::Refuse, kEmptyValue};
const ReadRule kPlainRead{EntryLine::None, WhenAbsent::Refuse, kEmptyValue};
const ReadRule kPlain32BitRead{EntryLine::None, WhenAbsent::SucceedUnchanged, kEmptyValue};
const ReadRule kAdapter16BitRead{EntryLine::AdapterDebug, WhenAbsent::Refuse, kMissing16Bit};
const ReadRule kVdisk32BitRead{EntryLine::VdiskDebug, WhenAbsent::SucceedUnchanged, kEmptyValue};
const ReadRule kVdisk16BitRead{EntryLine::VdiskDebug, WhenAbsent::Refuse, kMissing16Bit};
const ReadRule kDevice16BitRead{EntryLine::None, WhenAbsent::Refuse, kMissing16Bit};

using Finder = std::function<uint32_t(std::vector<CIMInstance>&)>;

Finder byController(unsigned short controller) {
  return [controller](std::vector<CIMInstance>& out) { return getCacheObjectInstances(controller, out); };
}

// The concrete pool, and when there is none the upper-range logical drive.
Finder byLogicalDrive(_vdiskIdf drive) {
  // The drive is captured by value, since the finder runs after byLogicalDrive has returned.
  return [drive](std::vector<CIMInstance>& out) {
    uint32_t result = getCacheObjectInstances(drive, out);
    // Only 13 leads to the second lookup. The vector is still empty then, so the count made there
    // is right; 12 and 14 go back to the caller unchanged.
    if (result == REZIF_CACHE_OBJECT_NOT_FOUND) result = getCacheObjectInstancesSSP(drive, out);
    return result;
  };
}

Finder byDevice(_pdiskIdf device) {
  return [device](std::vector<CIMInstance>& out) { return getCacheObjectInstances(device, out); };
}

// The values of the output's element type.
std::vector<unsigned char> valuesOf(const CIMProperty& p, unsigned char*) { return p.getUint8Value().m_data; }
std::vector<unsigned int> valuesOf(const CIMProperty& p, unsigned int*) { return p.getUint32Value().m_data; }
std::vector<bool> valuesOf(const CIMProperty& p, bool*) { return p.getBoolValue().m_data; }
std::vector<unsigned short> valuesOf(const CIMProperty& p, unsigned short*) { return p.getUint16Value().m_data; }
std::vector<std::string> valuesOf(const CIMProperty& p, std::string*) { return p.getStringValue().m_data; }
std::vector<unsigned long long> valuesOf(const CIMProperty& p, unsigned long long*) {
  return p.getUint64Value().m_data;
}

template <typename T>
void store(const std::vector<T>& values, T& out) {
  // The list must not be empty, which readProperty checks first. A scalar output takes the first
  // value only: a stored list of 5 and 7 gives 5.
  out = values.front();
}
template <typename T>
void store(const std::vector<T>& values, std::vector<T>& out) {
  out = values;
}
// A scalar has no empty state and keeps its old value. For a vector both templates match and the
// compiler prefers the more specialised one below, which clears it.
template <typename T>
void emptyList(T&) {}
template <typename T>
void emptyList(std::vector<T>& out) {
  out.clear();
}

template <typename T>
struct ElementOf {
  using type = T;
};
template <typename T>
struct ElementOf<std::vector<T>> {
  using type = T;
};

template <typename Out>
uint32_t readProperty(const std::string& name, const Finder& find, const ReadRule& rule, Out& out) {
  // Held by pointer because only one case makes the trace, yet it must outlive the switch; a local
  // object in that case would end at its break.
  std::unique_ptr<rezMethodTrace> trace;
  switch (rule.entry) {
    case EntryLine::MethodTrace:
      trace = std::make_unique<rezMethodTrace>("getCacheProperty");
      break;
    case EntryLine::AdapterDebug:
      KyvLogMsg(KYV_LOG_DEBUG, "[ORUIF] enter: getObjectFromCache(Adapter) : %s", name.c_str());
      break;
    case EntryLine::VdiskDebug:
      KyvLogMsg(KYV_LOG_DEBUG, "[ORUIF] enter: getObjectFromCache(vdisk) : %s", name.c_str());
      break;
    case EntryLine::None:
      break;
  }
  // A fresh vector for each read, as the lookups count everything the vector holds.
  std::vector<CIMInstance> found;
  const uint32_t result = find(found);
  if (result != REZIF_SUCCESS) return result;
  emptyList(out);
  const CIMProperty* property = found.front().getPropertyByName(name);
  if (property == nullptr) {
    if (rule.absent == WhenAbsent::SucceedUnchanged) return REZIF_SUCCESS;
    KyvLogMsg(KYV_LOG_ERROR, "%s", rule.message);
    return REZIF_INVALID_OBJECT_REF;
  }
  using Element = typename ElementOf<Out>::type;
  // The null pointer is never followed. Its type alone picks the valuesOf overload, since
  // overloads cannot differ only in their return type. An output of type std::vector<std::string>
  // has the element std::string and so reads the string values.
  const std::vector<Element> values = valuesOf(*property, static_cast<Element*>(nullptr));
  // A property that exists without values is refused under each rule. A 32-bit read thus answers
  // 10 here, though it answers 0 when the property is missing altogether.
  if (values.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", rule.message);
    return REZIF_INVALID_OBJECT_REF;
  }
  store(values, out);
  return REZIF_SUCCESS;
}

CIMProperty uint16Property(const std::string& name, unsigned short value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}

// Writes the one property into the instance that the keys name.
uint32_t modifyCached(_eQELObjectType type, CIMInstance& instance, const std::string& name, unsigned short value) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return REZIF_FAIL;
  // The keys come from the instance just found, so this works for each object type without knowing
  // which keys that type has.
  std::vector<CIMProperty> keys = instance.getKeyPropertyList();
  std::vector<CIMProperty> changes = {uint16Property(name, value)};
  // Each cache manager code other than success becomes 3, the same answer as for a missing cache,
  // so the caller cannot tell the two apart.
  return cache->modifyObjectInstance(type, keys, changes) == QEL_CM_SUCCESS ? REZIF_SUCCESS : REZIF_FAIL;
}

}  // namespace

// In all these overloads the type of the output variable picks the rule. Changing a caller's
// variable from unsigned short to unsigned int also changes the answer for a missing property from
// 10 to 0.
uint32_t getCacheProperty(std::string name, unsigned short controller, unsigned char& out) {
  return readProperty(name, byController(controller), kTracedRead, out);
}
uint32_t getCacheProperty(std::string name, unsigned short controller, std::vector<unsigned int>& out) {
  return readProperty(name, byController(controller), k32BitRead, out);
}
uint32_t getCacheProperty(std::string name, unsigned short controller, unsigned int& out) {
  return readProperty(name, byController(controller), k32BitRead, out);
}
uint32_t getCacheProperty(std::string name, unsigned short controller, bool& out) {
  return readProperty(name, byController(controller), kTracedRead, out);
}
uint32_t getCacheProperty(std::string name, unsigned short controller, unsigned short& out) {
  return readProperty(name, byController(controller), kAdapter16BitRead, out);
}
uint32_t getCacheProperty(std::string name, unsigned short controller, std::vector<std::string>& out) {
  return readProperty(name, byController(controller), kTracedRead, out);
}
uint32_t getCacheProperty(std::string name, unsigned short controller, std::string& out) {
  return readProperty(name, byController(controller), kTracedRead, out);
}
// A drive found neither as a pool nor in the upper range answers 13; a drive that is found but
// lacks the property answers 0.
uint32_t getCacheProperty(std::string name, _vdiskIdf drive, unsigned int& out) {
  return readProperty(name, byLogicalDrive(drive), kVdisk32BitRead, out);
}
uint32_t getCacheProperty(std::string name, _vdiskIdf drive, unsigned short& out) {
  return readProperty(name, byLogicalDrive(drive), kVdisk16BitRead, out);
}
uint32_t getCacheProperty(std::string name, _pdiskIdf device, std::string& out) {
  return readProperty(name, byDevice(device), kTracedRead, out);
}
uint32_t getCacheProperty(std::string name, _pdiskIdf device, std::vector<std::string>& out) {
  return readProperty(name, byDevice(device), kTracedRead, out);
}
uint32_t getCacheProperty(std::string name, _pdiskIdf device, bool& out) {
  return readProperty(name, byDevice(device), kTracedRead, out);
}
// A missing property answers 0 here but 10 through the 64-bit overload below, so widening a
// caller's variable changes its error handling.
uint32_t getCacheProperty(std::string name, _pdiskIdf device, unsigned int& out) {
  return readProperty(name, byDevice(device), kPlain32BitRead, out);
}
uint32_t getCacheProperty(std::string name, _pdiskIdf device, unsigned long long& out) {
  return readProperty(name, byDevice(device), kPlainRead, out);
}
uint32_t getCacheProperty(std::string name, _pdiskIdf device, unsigned short& out) {
  return readProperty(name, byDevice(device), kDevice16BitRead, out);
}

uint32_t setCacheProperty(std::string name, unsigned short controller, unsigned short value) {
  rezMethodTrace trace("setCacheProperty");
  std::vector<CIMInstance> found;
  const uint32_t result = getCacheObjectInstances(controller, found);
  if (result != REZIF_SUCCESS) return result;
  // front() is valid because the lookup answers 0 only for exactly one instance. The current value
  // is not looked at, unlike in the device setter, so a property the instance lacks is left for
  // the cache manager to decide.
  return modifyCached(QEL_OBJ_CONTROLLER, found.front(), name, value);
}

uint32_t setCacheProperty(std::string name, _pdiskIdf device, unsigned short value) {
  std::vector<CIMInstance> found;
  const uint32_t result = getCacheObjectInstances(device, found);
  if (result != REZIF_SUCCESS) return result;
  const CIMProperty* current = found.front().getPropertyByName(name);
  if (current == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", kMissing16Bit);
    return REZIF_INVALID_OBJECT_REF;
  }
  const std::vector<unsigned short> values = current->getUint16Value().m_data;
  // Only the first current value counts, and the new value plays no part: a current 2 refuses even
  // a write of 2, while a current 3 goes on to the cache. The missing-property test above must
  // come first, as this line needs a property to read.
  if (values.empty() || values.front() == 2) return REZIF_NOT_ALLOWED;
  return modifyCached(QEL_OBJ_PHYSICAL_DEVICE, found.front(), name, value);
}

ACCESS_NAMESPACE_END
