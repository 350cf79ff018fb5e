#pragma once
// NRMAdapter: a controller in the monitor's snapshot, element "Controller":
// the values the change detection compares, with its channels, logical
// drives and PHYs. Its feature table holds the flags the change detection
// asks, as stored.

#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/snapshot/SnapshotOrigin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

CIM_NAMESPACE_BEGIN

class NRMAdapter : public STORLIB_NS::Adapter {
 public:
  NRMAdapter();
  ~NRMAdapter() override;

  bool isInstanceOf(const char* name) const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void build(STORLIB_NS::SimpleXmlParser& parser) override;
  void build(STORLIB_NS::Adapter* live);

  // Whether the controller holds the value of the attribute (see SnapshotOrigin).
  bool holdsValue(const char* attribute) const { return origin.holds(attributeList, attribute); }

  std::string LDPath;

 private:
  void takeAttributes();
  SnapshotOrigin origin;
};

CIM_NAMESPACE_END
