#pragma once
// Array: a disk set of a controller, with its size, free space, nesting level
// and stripe size. Its identifier (the arrayID of its address) is handed down
// to every node added below it.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class HardDrive;
class Progress;

class Array : public RaidObject {
 public:
  Array();
  Array(Adapter* adapter, unsigned long arrayID, unsigned long long size, unsigned long long freeSpace,
        int nestedLevel);
  Array(const Array& other);
  Array& operator=(const Array& other);
  ~Array() override;

  // arrayID, size, free space and nesting level (not stripe size or controller).
  bool operator==(const Array& other) const;
  bool operator!=(const Array& other) const;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void descendantAdded(RaidObject* descendant) override;

  virtual Ret increaseSize();
  virtual Ret modifyRaidLevel();
  virtual Ret getProgress(Progress& progress);
  virtual Ret deleteArray();
  virtual Ret synchronize();

  Adapter* getAdapter() const { return adapter; }
  unsigned long long getSize() const { return size; }
  unsigned long long getFreeSpace() const { return freeSpace; }
  int getNestedLevel() const { return nestedLevel; }
  int getStripeSize() const { return stripeSize; }
  void setStripeSize(int value) { stripeSize = value; }
  // Appends the drive of each chunk below the array (once per chunk); the
  // caller's vector is not cleared.
  void getHardDrives(std::vector<HardDrive*>& out);

  Adapter* adapter;
  uint64_t size;
  uint64_t freeSpace;
  int nestedLevel;
  int stripeSize;
};

STOR_NAMESPACE_END
