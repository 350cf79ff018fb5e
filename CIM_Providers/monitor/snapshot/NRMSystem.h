#pragma once
// NRMSystem: the root of the monitor's configuration snapshot, element
// "System": one snapshot controller per live controller, then the stored
// task progress.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Tree/System.h"

CIM_NAMESPACE_BEGIN

class NRMSystem : public STORLIB_NS::System {
 public:
  explicit NRMSystem(STORLIB_NS::EnumStorLibType type);
  ~NRMSystem() override;

  bool isInstanceOf(const char* name) const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void buildChildren(STORLIB_NS::StorLib* storLib, STORLIB_NS::Ret& ret) override;
  using System::buildChildren;
  unsigned long getControllerCount(STORLIB_NS::StorLib* storLib, STORLIB_NS::Ret& ret) override;

  // A snapshot controller for each live child that is a controller, in order.
  void build(STORLIB_NS::System* live);
  // Reads the "System" element from a fresh parser.
  void build(STORLIB_NS::SimpleXmlParser& parser);
};

CIM_NAMESPACE_END
