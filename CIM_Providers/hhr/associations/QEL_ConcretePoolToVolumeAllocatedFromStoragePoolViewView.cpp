/*
 * Pairs each concrete pool view with its volume views through one table row and leaves the
 * matching to SimpleAssociation. The only step of its own is the space figure, worked out from the
 * volume view of a pair.
 */
#include "CIM_Providers/hhr/associations/QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView.h"

#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

const SimpleAssociationRow kAllocationRow = {
    "qel_concretepooltovolumeallocatedfromstoragepoolviewview",
    "QEL_ConcreteStoragePoolView",
    "Antecedent",
    "QEL_StorageVolumeView",
    "Dependent",
    MatchRule::HeadTextAndTailNumber,
    "SPInstanceID",
    "SVDeviceID",
    false,
    false};

}  // namespace

QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView::QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView()
    : SimpleAssociation(kAllocationRow) {}

// The base version is not called, which loses nothing while the row asks for no software status
// and no pair properties. With 1000 blocks of 512 the result is 512000.
void QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView::addPairProperties(const CIMInstance&,
                                                                                  const CIMInstance& dependent,
                                                                                  std::vector<CIMProperty>& extra) {
  const uint64_t blocks = firstUint64(dependent, "SVNumberOfBlocks").value_or(0);
  const uint64_t blockSize = firstUint64(dependent, "SVBlockSize").value_or(0);
  extra.push_back(uint64Property("AFSPSpaceConsumed", blocks * blockSize));
}

HHR_NAMESPACE_END
