#pragma once
// The owner object of a RAID library object: it creates a QelLib and deletes
// it when it goes. Internal to the library (getLogicalValues uses it), so
// it is not exported.

#include "RaidLib/Util/StorLib.h"

namespace qelSDK {

class StorLibSDK {
 public:
  StorLibSDK();
  ~StorLibSDK();
  StorLibSDK(const StorLibSDK&) = delete;
  StorLibSDK& operator=(const StorLibSDK&) = delete;

  STORLIB_NS::StorLib* getLibHandle() const { return pLibHandle; }

  STORLIB_NS::StorLib* pLibHandle;
};

}  // namespace qelSDK
