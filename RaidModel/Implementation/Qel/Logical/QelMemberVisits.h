#pragma once
// The container records that one logical drive's build has expanded, shared
// with the nested drives that build makes. A record that names itself, or a
// repeat or cycle among member records (all of which only a malformed reply
// gives), is met here a second time and skipped, so the build stays linear in
// the member entries whatever the records say.

#include <unordered_set>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct QelLogicalDriveInfo;

class QelMemberVisits {
 public:
  // True the first time the record is met.
  bool firstVisit(const QelLogicalDriveInfo* record) { return seen_.insert(record).second; }

 private:
  std::unordered_set<const QelLogicalDriveInfo*> seen_;
};

STOR_NAMESPACE_END
