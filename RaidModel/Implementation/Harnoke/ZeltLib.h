#pragma once
// ZeltLib: the tiering library object. It adds one thing to StorLibPlugin:
// the systems it makes are ZeltSystems, and it remembers the newest one.

#include "RaidLib/Util/StorLibPlugin.h"

STOR_NAMESPACE_BEGIN

class ZeltLib : public StorLibPlugin {
 public:
  ZeltLib();
  ~ZeltLib() override;

  // A new, empty ZeltSystem, remembered as the last system; the caller puts
  // it into a RefSystem. The library keeps a reference of its own on the
  // last system until the next call, so lastSystem never names a freed tree.
  System* newSystem() override;

  System* lastSystem = nullptr;  // held by lastHold

 private:
  RefSystem lastHold;
};

STOR_NAMESPACE_END
