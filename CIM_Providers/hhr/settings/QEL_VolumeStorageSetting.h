#pragma once
// "QEL_VolumeStorageSetting": one setting per cached storage volume, keyed
// like the volume, named after the level of its logical drive (simple
// volumes read "RAID SIMPLE VOLUME" here) and carrying the redundancy, stripe
// and parity values the volume's cached instance has; always "changeable".

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_VolumeStorageSetting : public AbstractInstanceProviderPlugin {
 public:
  void getKeyAttributes(CIMInstance& volume, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& volume, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
