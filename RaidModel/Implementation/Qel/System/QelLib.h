#pragma once
// QelLib: the library object an application of the RAID storage library
// creates and keeps. It adds one thing to StorLibPlugin: the systems it makes
// are QelSystems, and it remembers the newest one.

#include "RaidLib/Util/StorLibPlugin.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;
class QelSystem;

class QelLib : public StorLibPlugin {
 public:
  QelLib();
  ~QelLib() override;

  // A new, empty QelSystem, remembered as the newest; the caller puts it
  // into a RefSystem. The library keeps a reference of its own on the
  // newest system until the next call, so newestSystem never names a freed
  // tree (also when a build throws, or for the system that disableDebugLogs
  // made, which no tree handle holds).
  System* newSystem() override;

  // The QelAdapters of the newest system; 0 and null without one.
  unsigned long getNumQelAdapters() const;
  QelAdapter* getQelAdapter(unsigned long index) const;

  QelSystem* newestSystem = nullptr;  // held by newestHold

 private:
  RefSystem newestHold;
};

STOR_NAMESPACE_END
