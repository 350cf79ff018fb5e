#pragma once
// QelBasicLogicalDrive: one container of a controller of the family as a
// logical drive of the tree. Built from the container's information record
// (QelLogicalDriveInfo), it creates its chunks and nested member drives
// (QelBasicLogicalDriveMembers.cpp) and carries out the per-drive
// operations on the controller (QelBasicLogicalDriveOperations.cpp); each
// operation changes the controller only, the next tree build shows it.

#include <cstdint>
#include <vector>

#include "RaidModel/Implementation/Qel/Logical/QelMemberVisits.h"
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;
struct QelLogicalDriveInfo;

class QelBasicLogicalDrive : public BasicLogicalDrive {
 public:
  static constexpr uint64_t kNoSnapshotTop = 0xFFFFFFFFu;
  static constexpr unsigned long kMaxRecursion = 3;

  QelBasicLogicalDrive(QelLogicalDriveInfo* info, QelAdapter* adapter, unsigned long id, EnumRaidLevel raidLevel,
                       unsigned long long dataSpace, unsigned long long paritySpace, EnumLogicalDeviceState state,
                       bool blockedAccess);
  // A replica under a replicated controller: its own copies of the member
  // records and chunks, tied to the replicated hard drives. newInfo becomes
  // the replica's record and is linked to it.
  QelBasicLogicalDrive(QelAdapter* newAdapter, QelBasicLogicalDrive* source, QelLogicalDriveInfo* newInfo);
  QelBasicLogicalDrive(const QelBasicLogicalDrive&) = delete;
  QelBasicLogicalDrive& operator=(const QelBasicLogicalDrive&) = delete;
  ~QelBasicLogicalDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;

  EnumLogicalDriveCacheMode getReadCacheMode() override { return readCacheMode; }
  Ret synchronize() override;
  Ret verify() override;
  Ret getProgress(Progress& progress) override;
  Ret getProgress(ProgressCollection& tasks) override;
  Ret setName(const char* name) override;
  Ret setState(EnumLogicalDeviceState state, EnumLogicalDeviceFOCmd cmd, unsigned long param) override;
  Ret containerSwapDrives() override;
  Ret setCache(EnumLogicalDriveCacheMode read, EnumLogicalDriveCacheMode write) override;
  Ret initializeLogicalDrive(EnumInitMethod method, EnumPriorityLevel priority) override;
  Ret deleteLogicalDrive() override;
  Ret identifyDevice(bool on) override;
  Ret setTaskPriority(unsigned long taskID, EnumPriorityLevel priority) override;
  const char* getName() override { return logicalName; }
  Ret isVandrellHasDirtyData() override;
  Ret setPMEnabled(bool enable) override;
  Ret setPMTimers(unsigned long standby, unsigned long off, unsigned long verify) override;
  Ret setVandrellPreferredCache(EnumVandrellPreferredSetting setting) override;
  Ret setPreferredVandrellWriteCache(EnumVandrellWriteCachePreferredSetting preference,
                                     EnumVandrellWriteCachePolicySetting policy) override;
  void getSecondLevelVectorInfo(std::vector<QelLogicalDriveInfo*>& out) override { out = secondLevel; }

  // Shape changes and snapshots (QelBasicLogicalDriveMorph.cpp): each starts
  // the change on the controller; a member list that cannot be sent is
  // refused before anything goes out.
  Ret modify(const LogicalDriveSpec& spec) override;
  Ret setStripeSize(EnumStripeSize stripe) override;
  Ret increaseSize(const std::vector<ChunkSpec>& chunks, EnumPriorityLevel priority) override;
  Ret createSnapshot(const Addr& target, bool flag) override;
  Ret removeSnapshot() override;

  // Members and chunks (QelBasicLogicalDriveMembers.cpp).
  void createChunks(QelLogicalDriveInfo* info, unsigned long group, unsigned long recursionLevel);
  void addMembers();

  QelAdapter* getQelAdapter() const { return qelAdapter; }
  QelLogicalDriveInfo* getInfo() const { return info; }
  // Whether the secondLevel records are this drive's own copies.
  bool ownsSecondLevel() const { return ownedSecondLevel; }

  uint64_t disksetID = 0x7fffffff;
  char logicalName[32] = {};
  uint64_t rezSnapshotTopContainer = kNoSnapshotTop;
  QelAdapter* qelAdapter;     // not owned
  QelLogicalDriveInfo* info;  // not owned (the controller's list, or the replicating caller)
  std::vector<QelLogicalDriveInfo*> secondLevel;

 private:
  // The build of a nested member drive, which shares the outer build's
  // visited member records (null: a top-level drive, its own).
  QelBasicLogicalDrive(QelLogicalDriveInfo* info, QelAdapter* adapter, unsigned long id, EnumRaidLevel raidLevel,
                       unsigned long long dataSpace, unsigned long long paritySpace, EnumLogicalDeviceState state,
                       bool blockedAccess, QelMemberVisits* outerVisits);
  // False, with an error line, when the build has met the member record
  // before (a self-reference or cycle of the records): it is skipped.
  bool firstMemberVisit(const QelLogicalDriveInfo* member);
  // A nested member drive for a component record, added below this drive
  // with its chunk group and the two chunks that tie it to this drive.
  QelBasicLogicalDrive* addNestedDrive(QelLogicalDriveInfo* member, unsigned long group, unsigned long position,
                                       unsigned long groupSize);
  void addParitySpace(EnumRaidLevel level, uint32_t n, unsigned long long chunkSize);
  // The parity and data shares of a RAID 6 (or RAID 6RS) group of n drives
  // from the controller's options table; false when the table has none.
  bool raid6Shares(bool rs, uint32_t n, unsigned long long& parity, unsigned long long& data) const;
  // The data sectors a morph request's members give at its RAID level, each
  // member as large as the first.
  unsigned long long morphDataBlocks(const LogicalDriveSpec& spec) const;
  void mergeDeadMembers(const QelLogicalDriveInfo& info, unsigned int deadCount);
  void replicateChunks(QelBasicLogicalDrive* source);
  void replicateSpares(QelBasicLogicalDrive* source);
  bool ownedSecondLevel = false;
  QelMemberVisits ownVisits;
  QelMemberVisits* memberVisits = &ownVisits;  // the outer drive's while a nested drive is built
};

STOR_NAMESPACE_END
