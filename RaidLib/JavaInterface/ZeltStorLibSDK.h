#pragma once
// The owner object of a tiering library object: it creates a ZeltLib and
// deletes it when it goes.

#include "RaidLib/Util/StorLib.h"

namespace zeltSDK __attribute__((visibility("default"))) {

class StorLibSDK {
 public:
  StorLibSDK();
  ~StorLibSDK();
  StorLibSDK(const StorLibSDK&) = delete;
  StorLibSDK& operator=(const StorLibSDK&) = delete;

  STORLIB_NS::StorLib* getLibHandle() const { return pLibHandle; }

  STORLIB_NS::StorLib* pLibHandle;
};

}  // namespace zeltSDK
