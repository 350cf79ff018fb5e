/*
 * Turns cached SES elements into fan, power-supply, sensor and slot instances, with one class
 * serving all four through a row of data. Every request goes through build, which checks the class
 * name, reads all elements and lets instanceOf accept or reject each one. Enumeration returns the
 * built instances or their paths, while a get filters them by path. Nothing is kept between
 * requests except the row, so each request reads the cache again.
 */
#include "CIM_Providers/hhr/enclosures/EnclosureElementClass.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

using Shape = EnclosureElementRow::Shape;

// Entry and exit lines of one operation.
class Traced {
 public:
  // Only the pointers are stored, so both strings must outlive this object; the callers here pass
  // literals.
  Traced(const char* className, const char* operation) : m_className(className), m_operation(operation) {
    KyvLogMsg(KYV_LOG_DEBUG, "Entering %s::%s", m_className, m_operation);
  }
  // As a destructor this also logs the exit when build throws.
  ~Traced() { KyvLogMsg(KYV_LOG_DEBUG, "Exiting %s::%s", m_className, m_operation); }
  // A copy would log a second exit line for the same operation.
  Traced(const Traced&) = delete;
  Traced& operator=(const Traced&) = delete;

 private:
  const char* m_className;
  const char* m_operation;
};

CIMProperty uint32Property(const std::string& name, uint32_t value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}

// The slot's optional properties, each with its first value only.
void addSlotDetails(const CIMInstance& element, CIMInstance& slot) {
  if (std::optional<uint16_t> enclosure = firstUint16(element, "EnclosureID")) {
    slot.addProperty(uint16Property("EnclosureID", *enclosure));
  }
  if (std::optional<uint16_t> number = firstUint16(element, "Number")) slot.addProperty(uint16Property("Number", *number));
  if (std::optional<std::string> drive = firstString(element, "AttachedDiskDeviceID")) {
    slot.addProperty(stringProperty("AttachedDiskDeviceID", *drive));
  }
  if (std::optional<uint32_t> bay = firstUint32(element, "BayNumber")) slot.addProperty(uint32Property("BayNumber", *bay));
}

}  // namespace

// The id and type are checked before built is touched, so on false the caller's instance is
// unchanged.
bool EnclosureElementClass::instanceOf(CIMInstance& element, const CIMObjectPath& path, CIMInstance& built) const {
  const std::optional<std::string> id = firstString(element, "InstanceID");
  if (!id) return false;
  const std::optional<uint16_t> type = firstUint16(element, "ElementType");
  // The row's list decides membership: with {2, 11}, an element of type 11 is accepted and one of
  // type 3 is rejected.
  if (!type || std::find(m_row.typeCodes.begin(), m_row.typeCodes.end(), *type) == m_row.typeCodes.end()) return false;
  // The controller comes from part 1 of the element's id; a part "0" gives "qelController_0".
  const std::string controllerName = "qelController_" + CommonFunctions::getStringAt(*id, 1);
  built = CIMInstance(path.getClassName());
  built.setPath(path);
  // Slots are keyed by CreationClassName and Tag, the other shapes by system name and DeviceID, so
  // a slot returns before the device keys are added.
  if (m_row.shape == Shape::Slot) {
    built.addProperty(stringProperty("CreationClassName", m_row.className, true));
    built.addProperty(stringProperty("Tag", *id, true));
    built.addProperty(stringProperty("ElementName", controllerName));
    addSlotDetails(element, built);
    return true;
  }
  built.addProperty(stringProperty("SystemCreationClassName", "QEL_ControllerComputerSystem", true));
  built.addProperty(stringProperty("SystemName", controllerName, true));
  built.addProperty(stringProperty("CreationClassName", m_row.className, true));
  built.addProperty(stringProperty("DeviceID", *id, true));
  if (m_row.shape == Shape::Sensor) built.addProperty(uint16Property("SensorType", *type));
  return true;
}

void EnclosureElementClass::build(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  // This test precedes the cache access, so a request for another class answers nothing even when
  // there is no cache.
  if (strcasecmp(path.getClassName().c_str(), m_row.className) != 0) return;
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
  std::vector<CIMInstance> elements;
  // A failed read is only logged; the loop below still runs over whatever elements were delivered,
  // possibly none.
  if (cache->getRepositoryObject(QEL_OBJ_SES_ELEMENT, "", {}, false, elements) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "enumerateInstances Failed");
  }
  for (CIMInstance& element : elements) {
    // A fresh instance for each element keeps properties from carrying over, and leaves the move
    // below harmless.
    CIMInstance built;
    if (instanceOf(element, path, built)) out.push_back(std::move(built));
  }
}

void EnclosureElementClass::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  Traced traced(m_row.traceName, "enumerateInstances");
  build(path, out);
}

void EnclosureElementClass::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  Traced traced(m_row.traceName, "getCIMInstance");
  std::vector<CIMInstance> all;
  // A get builds the whole class first, so it costs as much as an enumeration; no match leaves out
  // unchanged.
  build(path, all);
  for (CIMInstance& instance : all) {
    if (instance.getPath() == path) out.push_back(std::move(instance));
  }
}

void EnclosureElementClass::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  Traced traced(m_row.traceName, "enumerateInstanceNames");
  std::vector<CIMInstance> all;
  build(path, all);
  for (const CIMInstance& instance : all) out.push_back(instance.getPath());
}

// Each factory returns a new object through a raw pointer, which the receiver then has to manage.
AbstractProviderPlugin* makeEnclosureFan() {
  return new EnclosureElementClass({"QEL_EnclosureFan", "QELFan", {3}, Shape::Device});
}
AbstractProviderPlugin* makeEnclosurePowerSupply() {
  return new EnclosureElementClass({"QEL_EnclosurePowerSupply", "QELPowerSupply", {2, 11}, Shape::Device});
}
AbstractProviderPlugin* makeEnclosureSensor() {
  return new EnclosureElementClass({"QEL_EnclosureSensor", "QELSensor", {4, 18, 19}, Shape::Sensor});
}
AbstractProviderPlugin* makeEnclosureDiskDriveSlot() {
  return new EnclosureElementClass({"QEL_EnclosureDiskDriveSlot", "QELSlot", {23}, Shape::Slot});
}

HHR_NAMESPACE_END
