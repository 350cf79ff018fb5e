#pragma once
// "QEL_GlobalMemberOfCollection": the global redundancy set of each
// controller and the grouped chunks of the controller's redundant pools
// (every RAID level but RAID 0 and the simple volume), read live.

#include "CIM_Providers/hhr/sparing/SparingMembership.h"

HHR_NAMESPACE_BEGIN

extern const SparingMembershipRow kGlobalMemberOfCollectionRow;

class QELGlobalMemberOfCollection : public SparingMembership {
 public:
  QELGlobalMemberOfCollection() : SparingMembership(kGlobalMemberOfCollectionRow) {}

 protected:
  // No cache or a failed pool query: no pairs.
  void everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) override;
  // No cache or a failed pool query: code 1 "Failed to retrieve objects of
  // <class>".
  void membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) override;
  CIMObjectPath setOf(const CIMObjectPath& request, const CIMInstance& member) override;
  // A chunk the extent provider does not deliver, or one without ChunkType
  // or GroupNum: code 1 "Mehtod call failed".
  bool setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) override;
};

HHR_NAMESPACE_END
