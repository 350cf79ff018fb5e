#pragma once
// NRMProgressCollection: the stored task progress of the monitor's
// snapshot, element "ProgressCollection", whose children are NRMProgress
// records.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

CIM_NAMESPACE_BEGIN

class NRMProgressCollection : public STORLIB_NS::RaidObject {
 public:
  NRMProgressCollection();
  NRMProgressCollection(const NRMProgressCollection& other);
  // Adds copies of the other's records to the ones held.
  NRMProgressCollection& operator=(const NRMProgressCollection& other);
  ~NRMProgressCollection() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;

  // Adds copies of the other's records to the ones held.
  void build(const NRMProgressCollection* other);
  void build(STORLIB_NS::SimpleXmlParser& parser);
};

CIM_NAMESPACE_END
