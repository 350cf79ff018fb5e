/*
 * Declares a tree node with three public counts that start at 0 and are replaced together by one
 * of the build forms.
 */
#pragma once
// NRMSafteConfig: the counts of a SAF-TE enclosure's configuration page in
// the monitor's snapshot, element "SafteConfig".

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

namespace STORLIB_NS {
// Declared only, since build takes it by pointer; the .cpp includes the full type.
class SafteConfig;
}

CIM_NAMESPACE_BEGIN

class NRMSafteConfig : public STORLIB_NS::RaidObject {
 public:
  NRMSafteConfig();
  NRMSafteConfig(const NRMSafteConfig& other);
  ~NRMSafteConfig() override;

  bool isInstanceOf(const char* name) const override;
  const char* serializedName() const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;

  void build(STORLIB_NS::SafteConfig* live);
  void build(NRMSafteConfig* other);
  void build(STORLIB_NS::SimpleXmlParser& parser);
  // Resets the counts alone; children and attributes stay.
  void clearFields();

  uint16_t fanCount = 0;
  uint16_t powerSupplyCount = 0;
  uint16_t slotCount = 0;
};

CIM_NAMESPACE_END
