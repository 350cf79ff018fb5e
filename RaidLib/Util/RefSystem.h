#pragma once
// RefSystem: a shared handle on a configuration tree. Each handle that holds a
// System counts once in its reference count; when the last one lets go, the
// System and every node below it are deleted.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class System;

class RefSystem {
 public:
  RefSystem();
  RefSystem(System* system);
  RefSystem(const RefSystem& other);
  ~RefSystem();

  RefSystem& Set(System* system);
  RefSystem& Set(const RefSystem& other);
  RefSystem& operator=(System* system) { return Set(system); }
  RefSystem& operator=(const RefSystem& other) { return Set(other); }
  void Release();
  void DecrementRefCount();

  System* GetSystem() const { return pSystem; }
  System* getSystem() const { return pSystem; }
  System* operator->() const { return pSystem; }
  System& operator*() const { return *pSystem; }
  operator System*() const { return pSystem; }
  bool operator!() const { return pSystem == nullptr; }

  System* pSystem;
};

STOR_NAMESPACE_END
