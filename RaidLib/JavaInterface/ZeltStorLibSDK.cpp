/*
 * Gives each owner object a ZeltLib of its own, separate from the process-wide raidLib.
 */
#include "RaidLib/JavaInterface/ZeltStorLibSDK.h"

#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

namespace zeltSDK {

StorLibSDK::StorLibSDK() : pLibHandle(new STORLIB_NS::ZeltLib()) {}

StorLibSDK::~StorLibSDK() {
  delete pLibHandle;
  pLibHandle = nullptr;
}

}  // namespace zeltSDK
