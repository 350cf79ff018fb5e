/*
 * Keeps a logical drive's settings and index lists in public fields, which the inline getters hand
 * out unchanged. Operations on the drive are virtual and mostly return a Ret, so code holding a
 * LogicalDrive pointer reaches the controller family's override and learns the outcome from the
 * result. The functions named with Property, by contrast, report no result. Tree changes arrive
 * through descendantAdded and descendantRemoved.
 */
#pragma once
// LogicalDrive: one logical drive (a container of the controller) in the
// configuration tree. Besides its settings it indexes what lies below it: the
// chunks that tie it to hard drives or to other logical drives, the providers
// of those chunks, its dedicated spares and its nested logical drives. The
// lists never own; chunks and nested drives are deleted with the tree.
//
// Every operation that needs the hardware answers "not supported" here; the
// controller family overrides what its hardware supports.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/ChunkSpec.h"
#include "RaidLib/Util/EnumRaidLevel.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"
#include "RaidModel/Interface/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class Array;
class Chunk;
class HardDrive;
class LogicalDriveSpec;
class Progress;
class ProgressCollection;

// Creation date and time as the controller reports them; the controller
// family sets both flags to 1 and the closing value to 0 when it fills them.
struct LogicalDriveDateTime {
  uint32_t dateFlag;
  uint32_t month;
  uint32_t day;
  uint32_t year;
  uint32_t timeFlag;
  uint32_t hour;
  uint32_t minute;
  uint32_t second;
  uint32_t closing;
};
// Nine fields of 4 bytes give 36. Adding a field or widening one stops the build here.
static_assert(sizeof(LogicalDriveDateTime) == 36, "creation date and time are nine 32-bit values");

class LogicalDrive : public RaidObject {
 public:
  // A unique_ptr to a char array does not know its length, so code filling driveLetter or
  // unixmountpoint has to use these two sizes as its limits, counting the terminating zero.
  static constexpr size_t kDriveLetterSize = 32;
  static constexpr size_t kUnixMountPointSize = 128;

  LogicalDrive();
  LogicalDrive(Adapter* adapter, STORID_T logicalDriveID);
  // Data and parity space have the same type and stand next to each other, as do the last two
  // flags. Swapping either pair compiles without an error, so check the order at each call.
  LogicalDrive(Adapter* adapter, Array* array, unsigned long logicalDriveID, EnumLogicalDeviceState state,
               EnumRaidLevel raidLevel, unsigned long long dataSpace, unsigned long long paritySpace,
               bool blockedAccess, EnumLogicalDriveCacheMode writeCacheMode, bool lastDriveInArray,
               bool osPartition);
  // A new node without parent, children or attribute list; lists, name and
  // the size request are not copied (see the .cpp for the exact set).
  LogicalDrive(const LogicalDrive& other);
  // The two text buffers are released by their unique_ptr members. The vectors free only their own
  // storage, not the nodes they point to.
  ~LogicalDrive() override;

  bool operator==(const LogicalDrive& other) const;
  bool operator!=(const LogicalDrive& other) const;
  // Written by hand because the unique_ptr buffers rule out a generated copy assignment.
  LogicalDrive& operator=(const LogicalDrive& other);

  // RaidObject slots.
  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  // The lists hold plain pointers, so a node that leaves the tree has to leave them as well before
  // it is deleted; otherwise they would dangle.
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;

  // LogicalDrive's own slots, in interface order.
  virtual EnumLogicalDriveCacheMode getReadCacheMode();
  virtual EnumInitMethod getInitMethod();
  virtual Ret synchronize();
  virtual Ret verify();
  virtual Ret rebuild();
  // The two overloads share one name: a subclass that overrides only one hides the other for calls
  // through the subclass type, unless it adds a using declaration.
  virtual Ret getProgress(Progress& progress);
  virtual Ret getProgress(ProgressCollection& collection);
  virtual Ret initialize();
  virtual Ret setName(const char* text);
  virtual Ret setState(EnumLogicalDeviceState state, EnumLogicalDeviceFOCmd command, unsigned long flags);
  virtual Ret containerSwapDrives();
  virtual Ret setBootable(bool bootable);
  virtual Ret setCache(EnumLogicalDriveCacheMode readMode, EnumLogicalDriveCacheMode writeMode);
  virtual Ret initializeLogicalDrive(EnumInitMethod method, EnumPriorityLevel priority);
  virtual Ret deleteLogicalDrive();
  virtual Ret identifyDevice(bool on);
  virtual Ret setBlockedAccess(bool blocked);
  virtual Ret setTaskPriority(unsigned long priority, EnumPriorityLevel level);
  // Not const, so it cannot be called on a const LogicalDrive; the same holds for getReadCacheMode
  // and getInitMethod.
  virtual const char* getName();
  virtual Ret increaseSize(const std::vector<ChunkSpec>& chunks, EnumPriorityLevel priority);
  virtual Ret setStripeSize(EnumStripeSize size);
  virtual Ret modify(const LogicalDriveSpec& spec);
  virtual Ret isVandrellHasDirtyData();
  virtual Ret createSnapshot(const Addr& target, bool backup);
  virtual Ret removeSnapshot();
  virtual Ret setPMEnabled(bool enabled);
  // All three timers have the same type, so the compiler does not notice a wrong order. It follows
  // the fields: standby, off, verify.
  virtual Ret setPMTimers(unsigned long standby, unsigned long off, unsigned long verify);
  virtual Ret setVandrellPreferredCache(EnumVandrellPreferredSetting setting);
  virtual Ret setPreferredVandrellWriteCache(EnumVandrellWriteCachePreferredSetting setting,
                                             EnumVandrellWriteCachePolicySetting policy);
  // Returns no Ret, unlike the operations above, so whatever it finds reaches the caller through
  // the vector.
  virtual void getSecondLevelVectorInfo(std::vector<QelLogicalDriveInfo*>& info);

  // Plain accessors.
  EnumLogicalDeviceState getState() const { return state; }
  int getSubState() const { return subState; }
  EnumRaidLevel getRaidLevel() const { return raidLevel; }
  unsigned long long getDataSpace() const { return dataSpace; }
  // Same field and type as getDataSpace; neither form narrows the value. The parity pair below
  // works the same way.
  unsigned long long getDataSpace64() const { return dataSpace; }
  unsigned long long getParitySpace() const { return paritySpace; }
  unsigned long long getParitySpace64() const { return paritySpace; }
  bool getBlockedAccess() const { return blockedAccess; }
  int getOsDiskNumber() const { return osDiskNumber; }
  uint64_t getUniqueID() const { return uniqueID; }
  int getTaskPriority() const { return taskPriority; }
  bool getTaskInProgress() const { return bTaskInProgress; }
  // The setting and the mode are separate fields, and neither getter derives one from the other.
  int getWriteCacheSetting() const { return writeCacheSetting; }
  EnumLogicalDriveCacheMode getWriteCacheMode() const { return writeCacheMode; }
  // Reads the stored field directly, while the read cache mode goes through the virtual
  // getReadCacheMode.
  int getReadCacheSetting() const { return readCacheSetting; }
  bool getLastDriveInArray() const { return lastDriveInArray; }
  bool hasOSPartition() const { return OSPartition; }
  EnumLogicalDriveHasPartition getHasPartition() const { return hasPartition; }
  Adapter* getAdapter() const { return adapter; }
  Array* getArray() const { return array; }
  EnumStripeSize getStripeSize() const { return stripeSize; }
  // Changes just the field in memory and reports nothing, as does setPMState.
  void setMorphTypeProperty(EnumLDMorphType type) { morphType = type; }
  void setPMState(EnumLogicalDevicePMState pm) { pmState = pm; }
  void setHasPartitionProperty(EnumLogicalDriveHasPartition value);
  // Adds to the present value instead of replacing it: 100 sectors plus a call with 50 gives 150,
  // and repeating the call gives 200.
  void addToParitySpace(unsigned long long sectors) { paritySpace += sectors; }
  void mergeStateProperty(EnumLogicalDeviceState reported);

  // Lists.
  HardDrive* getHardDrive(unsigned long i) const;
  Chunk* getHardDriveChunk(unsigned long i) const;
  Chunk* getLogicalDriveChunk(unsigned long i) const;
  LogicalDrive* getLogicalDrive(unsigned long i) const;
  HardDrive* getAssignedSpare(unsigned long i) const;
  // This and the other vector getters return a copy of the list, so a caller can loop over it
  // while the drive's own list changes. The pointers in it are still the tree's nodes and become
  // invalid when those are deleted.
  std::vector<HardDrive*> getHardDriveVector() const { return hardDrives; }
  std::vector<Chunk*> getHardDriveChunkVector() const { return hardDriveChunks; }
  std::vector<Chunk*> getLogicalDriveChunkVector() const { return logicalDriveChunks; }
  std::vector<HardDrive*> getAssignedSpareVector() const { return assignedSpares; }
  std::vector<LogicalDrive*> getSecondLevelLogicalVector() const { return secondLevelLogicalDrives; }
  // Covers the hard-drive chunks alone. For a drive built on other logical drives, use
  // getLogicalDriveChunkVector as well.
  std::vector<Chunk*> enumerateChunks() const { return hardDriveChunks; }
  // Replaces what the caller's vector held; it does not append.
  void getHardDrives(std::vector<HardDrive*>& out) const { out = hardDrives; }
  // No check for duplicates: adding a drive twice lists it twice. No chunk is added along with it.
  void addHardDriveVector(HardDrive* drive) { hardDrives.push_back(drive); }
  void addAssignedSpare(HardDrive* drive);
  Chunk* getSmallestChunk() const;

  std::vector<Chunk*> hardDriveChunks;
  // Can grow without hardDriveChunks through addHardDriveVector, so do not assume that entry i
  // here is the provider of chunk i.
  std::vector<HardDrive*> hardDrives;
  std::vector<HardDrive*> assignedSpares;
  std::vector<Chunk*> logicalDriveChunks;
  std::vector<LogicalDrive*> logicalDrives;
  std::vector<LogicalDrive*> secondLevelLogicalDrives;
  Adapter* adapter;
  Array* array;
  EnumLogicalDeviceState state;
  int subState;
  EnumRaidLevel raidLevel;
  bool userSizeInput;
  // Counted in sizeUnit: 500 with unit 1 means 500 GB. The number has no meaning without the unit.
  uint64_t size;
  int sizeUnit;  // 0 MB, 1 GB, 2 TB, 3 any other unit text
  uint64_t dataSpace;
  // Counted in sectors, as addToParitySpace adds to it, and thus not in the unit of size.
  uint64_t paritySpace;
  bool blockedAccess;
  EnumLogicalDriveCacheMode writeCacheMode;
  EnumLogicalDriveCacheMode readCacheMode;
  EnumInitMethod initMethod;
  bool lastDriveInArray;
  bool OSPartition;
  EnumLogicalDriveHasPartition hasPartition;
  EnumStripeSize stripeSize;
  std::unique_ptr<char[]> driveLetter;     // kDriveLetterSize bytes
  int osDiskNumber;
  uint64_t uniqueID;
  int taskPriority;
  bool bTaskInProgress;
  int snapshotType;
  bool snapshotBUMode;
  bool snapshotBUComplete;
  uint64_t snapshotPartnerID;
  uint64_t snapshotCapacityUsed;
  int numMissingMembers;
  std::unique_ptr<char[]> unixmountpoint;  // kUnixMountPointSize bytes
  int readCacheSetting;
  int writeCacheSetting;
  EnumLDMorphType morphType;
  int morphPartnerID;
  int badBlockCount;
  int raid5EEState;
  LogicalDriveDateTime creationDateTime;
  bool quickInit;
  bool unconfig;
  bool readOnly;
  bool locked;
  bool forcedOnline;
  bool noBuild;
  uint64_t forceOnlineFlags;
  uint64_t blockSize;
  bool pmEnabled;
  uint64_t pmStandbyTimer;
  uint64_t pmOffTimer;
  uint64_t pmVerifyTimer;
  EnumLogicalDevicePMState pmState;
  // The preferred value and the one without that word are stored apart, here and for the write
  // cache below, so updating one leaves the other as it was.
  int vandrellPreferredSetting;
  int vandrellSetting;
  int vandrellWriteCachePreferredSetting;
  int vandrellWriteCacheSetting;
  int vandrellWCProtected;
  int vandrellWCNoBattery;
  int vandrellWCNonRedundant;
  int vandrellWriteCachePolicySetting;
  bool isVandrell;
  std::string name;

 private:
  // The plain fields above have no initial values in the class. A new number, flag or pointer
  // needs a value on every construction path, or it starts out indeterminate.
  void setDefaults();
  void copySettings(const LogicalDrive& other);
  void writeVandrellAttributes(Writer* writer) const;
  // The text buffers each have a single owner, so a copy needs buffers of its own with the bytes
  // copied over; sharing the pointer is not possible.
  void copyTextsFrom(const LogicalDrive& other);
};

STOR_NAMESPACE_END
