#pragma once
// A disk drive's port: the drive's four keys, the port type of the class,
// usage restriction 2 and the drive's negotiated speed; a SAS port adds the
// first SAS address of the drive's port-list entry. Both classes list and
// get the drives of their own interface type only (1 SATA, 4 SAS).

#include <cstdint>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class DiskDrivePort : public ExactPathGet<AbstractInstanceProviderPlugin> {
 public:
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;

 protected:
  DiskDrivePort(uint16_t portType, uint16_t interfaceType) : m_portType(portType), m_interfaceType(interfaceType) {}

 private:
  bool isSas() const;

  uint16_t m_portType;
  uint16_t m_interfaceType;
};

HHR_NAMESPACE_END
