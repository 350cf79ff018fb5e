#pragma once
// The enclosure's fans, power supplies, sensors and drive slots, built per
// request from the cached SES elements (object type 8) of their SES-2 type
// codes. A request for another class (the class name compared without
// regard to case) answers nothing; an element without "InstanceID" or
// "ElementType" is left out. A get answers the built instance whose path
// equals the request's.

#include <cstdint>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

struct EnclosureElementRow {
  const char* className;  // the CIM class, also the traces' class
  const char* traceName;  // the provider class named in the entry and exit lines
  std::vector<uint16_t> typeCodes;
  enum class Shape : uint8_t { Device, Sensor, Slot } shape;
};

class EnclosureElementClass : public AbstractInstanceProviderPlugin {
 public:
  explicit EnclosureElementClass(const EnclosureElementRow& row) : m_row(row) {}

  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;

  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

 private:
  void build(CIMObjectPath& path, std::vector<CIMInstance>& out);
  // The instance of one cached element; false when it is not of this class.
  bool instanceOf(CIMInstance& element, const CIMObjectPath& path, CIMInstance& built) const;

  EnclosureElementRow m_row;
};

AbstractProviderPlugin* makeEnclosureFan();
AbstractProviderPlugin* makeEnclosurePowerSupply();
AbstractProviderPlugin* makeEnclosureSensor();
AbstractProviderPlugin* makeEnclosureDiskDriveSlot();

HHR_NAMESPACE_END
