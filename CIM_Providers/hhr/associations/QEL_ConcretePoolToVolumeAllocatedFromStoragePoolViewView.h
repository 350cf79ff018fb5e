#pragma once
// Each concrete pool view and the volume views allocated from it (same
// controller text, same logical-drive number), with the space the volume
// takes: "AFSPSpaceConsumed" = "SVNumberOfBlocks" x "SVBlockSize" (a
// missing factor counts as 0).

#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

class QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView : public SimpleAssociation {
 public:
  QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView();

 protected:
  void addPairProperties(const CIMInstance& antecedent, const CIMInstance& dependent,
                         std::vector<CIMProperty>& extra) override;
};

HHR_NAMESPACE_END
