// The storage-object builders are filled in with the drive, enclosure,
// logical-drive, job and setting instances; until then they add nothing,
// and the walks store no instance that holds no property.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"

ACCESS_NAMESPACE_BEGIN

void updateAssociatedStorageSettings(STORLIB_NS::Adapter*, unsigned long) {}

ACCESS_NAMESPACE_END
