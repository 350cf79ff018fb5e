#pragma once
// PreservedLogicalDrive: one entry of the controller's preserved-cache list,
// a logical drive whose cache contents the controller kept. A node below its
// controller; the values never change after construction.

#include <cstdint>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class PreservedLogicalDrive : public RaidObject {
 public:
  PreservedLogicalDrive();
  PreservedLogicalDrive(unsigned int containerNumber, unsigned int entryValue2, uint32_t entryValue3,
                        uint64_t entryValue4);
  PreservedLogicalDrive(const PreservedLogicalDrive& other);
  ~PreservedLogicalDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;

  // Discards the preserved cache of containerNumber (controller family).
  virtual Ret clearPreservedLogicalDriveCache();

  unsigned int getContainerNumber() const { return containerNumber; }

  uint32_t containerNumber;
  uint32_t entryValue2;
  uint32_t entryValue3;
  uint64_t entryValue4;
};

STOR_NAMESPACE_END
