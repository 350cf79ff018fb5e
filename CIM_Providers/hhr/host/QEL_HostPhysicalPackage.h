#pragma once
// "QEL_HostPhysicalPackage": the server's one package, "Tag" the host name.

#include "CIM_Providers/hhr/host/HostNamedPlugin.h"

HHR_NAMESPACE_BEGIN

class QEL_HostPhysicalPackage : public HostNamedPlugin {
 public:
  QEL_HostPhysicalPackage() : HostNamedPlugin("QEL_HostPhysicalPackage", "Tag") {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
};

HHR_NAMESPACE_END
