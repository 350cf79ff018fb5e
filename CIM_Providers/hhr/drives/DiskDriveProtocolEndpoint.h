#pragma once
// A disk drive's protocol endpoint: the drive's system keys, the class's own
// CreationClassName, the drive's Name, and fixed role, protocol and
// connection type. Each class lists and gets the drives of its interface
// type only (1 SATA: ATA endpoints, 4 SAS: SCSI endpoints).

#include <cstdint>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class DiskDriveProtocolEndpoint : public ExactPathGet<AbstractInstanceProviderPlugin> {
 public:
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;

 protected:
  DiskDriveProtocolEndpoint(const char* creationClassName, uint16_t interfaceType, uint16_t connectionType)
      : m_creationClassName(creationClassName), m_interfaceType(interfaceType), m_connectionType(connectionType) {}

 private:
  const char* m_creationClassName;
  uint16_t m_interfaceType;
  uint16_t m_connectionType;
};

HHR_NAMESPACE_END
