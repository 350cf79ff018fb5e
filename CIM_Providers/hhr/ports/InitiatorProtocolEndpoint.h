#pragma once
// A controller's initiator protocol endpoint: one per controller view, named
// by the controller number after the first "_" of its system name. A keyed
// enumeration selects by SystemName alone. The SCSI and ATA classes differ
// only in their class literal, connection type and description.

#include <cstdint>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class InitiatorProtocolEndpoint : public AbstractInstanceProviderPlugin {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  // Nothing is built through the hooks.
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

 protected:
  InitiatorProtocolEndpoint(const char* traceName, const char* className, uint16_t connectionType,
                            const char* description)
      : m_traceName(traceName), m_className(className), m_connectionType(connectionType),
        m_description(description) {}

 private:
  std::vector<CIMInstance> endpoints(CIMObjectPath& path);
  void trace(const char* step, const char* operation) const;

  const char* m_traceName;
  const char* m_className;
  uint16_t m_connectionType;
  const char* m_description;
};

class QELInitiatorSCSIProtocolEndPoint : public InitiatorProtocolEndpoint {
 public:
  QELInitiatorSCSIProtocolEndPoint()
      : InitiatorProtocolEndpoint("QELInitiatorSCSIProtocolEndPoint", "QEL_InitiatorSCSIProtocolEndPoint", 8,
                                  "SCSI") {}
};

class QELInitiatorATAProtocolEndPoint : public InitiatorProtocolEndpoint {
 public:
  QELInitiatorATAProtocolEndPoint()
      : InitiatorProtocolEndpoint("QELInitiatorATAProtocolEndPoint", "QEL_InitiatorATAProtocolEndPoint", 3, "ATA") {}
};

HHR_NAMESPACE_END
