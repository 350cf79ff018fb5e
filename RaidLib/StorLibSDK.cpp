/*
 * Allocates a separate QelLib for each owner object and frees it in the destructor.
 */
#include "RaidLib/StorLibSDK.h"

#include "RaidModel/Implementation/Qel/System/QelLib.h"

namespace qelSDK {

StorLibSDK::StorLibSDK() : pLibHandle(new STORLIB_NS::QelLib()) {}

StorLibSDK::~StorLibSDK() {
  if (pLibHandle != nullptr) delete pLibHandle;
  pLibHandle = nullptr;
}

}  // namespace qelSDK
