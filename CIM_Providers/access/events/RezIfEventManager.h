#pragma once
// RezIfEventManager: the provider's event manager. This unit holds its cache
// change comparison: the operations that compare the two sides of the
// instance cache one object type at a time, hand every object that appeared
// (0), disappeared (1) or changed (2) to the observers of the registry, and
// bring the building side up to date. The new side is getInstance(true), the
// old side getInstance(false). On the cache's updating thread both are the
// same side; the operations refuse to run there, as with a missing side.

#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

ACCESS_NAMESPACE_BEGIN

class RezIfEventManager {
 public:
  // Compares the jobs only; the flag is not read. 1.
  int compareWholeCache(bool wholeCache);
  // 1 after a run, 0 when a cache side or the registry is missing.
  int compareAdapters();
  int compareVdisks();
  int comparePdisks();
  int compareEnclosureObjects();
  int compareSESObjects();

  // Replaces the old side by the new side's controllers, logical drives and
  // physical devices. 1, 0 when a cache side is missing.
  int updateWholeOldCache();
  // One device or logical drive on the old side: added set copies it from
  // the new side; removed set (added clear) deletes it; both clear replace it.
  // 1 done, 0 failed (what was deleted stays deleted).
  int updatePDOldCache(const unsigned int& adapter, const unsigned int& channel, const unsigned int& device,
                       bool removed, bool added);
  int updateContainerOldCache(const unsigned int& adapter, const unsigned int& logicalDrive, bool removed,
                              bool added);
};

// The job comparison: a job that appeared or disappeared with all its
// properties, and a change of "PercentComplete" only.
void compareLrcObjects();

// The changed properties of one device or logical drive: all properties of
// an object found only on the new side, the differing ones of an object on
// both; `changed` is left alone otherwise.
void findPDChangedProps(unsigned int adapter, unsigned int channel, unsigned int device,
                        std::vector<CIMProperty>& changed);
void findContainerChangedProps(unsigned int adapter, unsigned int logicalDrive, std::vector<CIMProperty>& changed);

ACCESS_NAMESPACE_END
