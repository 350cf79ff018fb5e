#pragma once
// The drives' port list ("LP" of the disk-drive views): each entry's
// DeviceID values are "<controller>_<channel>_<device>_<phy>", one per SAS
// PHY, beside the PHYs' PermanentAddress values.

#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/InstanceCacheService.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The first string of a string or string-array property; absent when the
// entry lacks it or it holds none.
std::optional<std::string> firstOfList(const CIMInstance& entry, const char* name);

class DrivePortList {
 public:
  explicit DrivePortList(InstanceCacheService& cache);

  // Whether the drive has an entry: the one whose first DeviceID value is
  // the drive's id followed by "_" (entries without values are never a
  // drive's). `addresses` then holds the entry's PermanentAddress property,
  // when it has one.
  bool findEntry(const std::string& driveId, std::optional<CIMProperty>& addresses) const;

 private:
  std::vector<CIMInstance> m_entries;
};

HHR_NAMESPACE_END
