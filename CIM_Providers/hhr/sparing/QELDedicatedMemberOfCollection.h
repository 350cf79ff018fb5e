#pragma once
// "QEL_DedicatedMemberOfCollection": the dedicated redundancy set of each
// concrete pool and the grouped chunks of the pool's logical drive, read
// live. A pool's dedicated spares and free chunks are never members.

#include "CIM_Providers/hhr/sparing/SparingMembership.h"

HHR_NAMESPACE_BEGIN

extern const SparingMembershipRow kDedicatedMemberOfCollectionRow;

class QELDedicatedMemberOfCollection : public SparingMembership {
 public:
  QELDedicatedMemberOfCollection() : SparingMembership(kDedicatedMemberOfCollectionRow) {}

 protected:
  // No cache: code 1 "Failed to retrieve objects of <class>".
  void everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) override;
  void membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) override;
  CIMObjectPath setOf(const CIMObjectPath& request, const CIMInstance& member) override;
  // A chunk the extent provider does not deliver, or one without GroupNum
  // or PoolId: code 1 "Mehtod call failed".
  bool setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) override;
};

HHR_NAMESPACE_END
