/*
 * Adds to the base drive a path text and a record of where the values came from. One build()
 * overload copies a live drive and the other reads the file; code that compares drives can then
 * ask whether a given attribute was stored.
 */
#pragma once
// NRMHardDrive: a hard drive in the monitor's snapshot, element
// "HardDrive", with its SAS PHYs.

#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/snapshot/SnapshotOrigin.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

class NRMHardDrive : public STORLIB_NS::HardDrive {
 public:
  NRMHardDrive(STORLIB_NS::Adapter* adapter, STORLIB_NS::Channel* channel);
  ~NRMHardDrive() override;

  bool isInstanceOf(const char* name) const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void build(STORLIB_NS::SimpleXmlParser& parser) override;
  void build(STORLIB_NS::HardDrive* live);
  using HardDrive::build;

  // Combines the origin mark with the attribute list, so the list must still be intact when this
  // is called.
  bool holdsValue(const char* attribute) const { return origin.holds(attributeList, attribute); }

  std::string LDPath;

 private:
  SnapshotOrigin origin;
};

CIM_NAMESPACE_END
