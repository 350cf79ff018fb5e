#pragma once
// "QEL_DiskDriveView": each drive's cached instance whole, every property
// under its prefixed name, and the 14 drive methods.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveView : public AbstractCachedInstanceProviderPlugin {
 public:
  QELDiskDriveView();

  _eQELObjectType getViewClass() override { return QEL_OBJ_PHYSICAL_DEVICE; }
  std::string getClassPrefix() override { return ""; }
  // A name outside the 14: 1. No storage gateway or a failed routine: 4.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  // The storage changes nothing of a drive through a modification, so it is
  // refused rather than reported done.
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList) override;
  // The two class names, the event's "DDDeviceID" and the controller name
  // of the number before its first "_"; false without a usable address.
  bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& keys) override;
  std::string getConcreteClassName() override { return "QEL_DiskDriveView"; }
};

HHR_NAMESPACE_END
