#pragma once
// "QEL_GlobalIsSpare": each global hot spare (a spare chunk of no pool) and
// the global redundancy set of its controller, with SpareStatus and
// FailoverSupported 2. The spares are read live from every cached drive.

#include "CIM_Providers/hhr/sparing/SparingMembership.h"

HHR_NAMESPACE_BEGIN

extern const SparingMembershipRow kGlobalIsSpareRow;

class QELGlobalIsSpare : public SparingMembership {
 public:
  QELGlobalIsSpare() : SparingMembership(kGlobalIsSpareRow) {}

 protected:
  void everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) override;
  void membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) override;
  CIMObjectPath setOf(const CIMObjectPath& request, const CIMInstance& member) override;
  // Ends early for a chunk the extent provider does not deliver, or one
  // without ChunkType or SystemName; a chunk of a pool or of another type
  // has no set.
  bool setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) override;
  void addPairProperties(CIMInstance& association) override;
};

HHR_NAMESPACE_END
