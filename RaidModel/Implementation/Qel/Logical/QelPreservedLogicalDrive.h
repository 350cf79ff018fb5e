#pragma once
// QelPreservedLogicalDrive: a logical drive whose cache data the controller
// preserved, with the operation that discards that data.

#include "RaidModel/Interface/Logical/PreservedLogicalDrive.h"
#include "rezapi/exports/settings/RezMaintenance.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;

class QelPreservedLogicalDrive : public PreservedLogicalDrive {
 public:
  QelPreservedLogicalDrive(const _REZ_PRESERVED_CACHE_INFO_ENTRIES_V1& entry, QelAdapter* adapter);
  ~QelPreservedLogicalDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  // Discards the preserved data on a read-write handle of the controller.
  Ret clearPreservedLogicalDriveCache() override;

  QelAdapter* qelAdapter;  // not owned
};

STOR_NAMESPACE_END
