#pragma once
// QelPlaybackPlanner: the part of the controller family's System that turns a
// logical drive read from a saved configuration into a creation request for
// a live controller. It keeps the planning fields between calls (requested
// size, level, stripe, drive and leg counts, chunk size, the request being
// filled) and holds the size arithmetic, the RAID-6 layout tables and the
// free-space searches that place the chunks on the live drives. QelSystem
// derives from it, so these are members of the live system object; they run
// on the playback's thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/EnumRaidLevel.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class ChunkSpec;
class HardDrive;
class LogicalDrive;
class LogicalDriveSpec;
class StorLib;

class QelPlaybackPlanner {
 public:
  QelPlaybackPlanner();
  virtual ~QelPlaybackPlanner();
  QelPlaybackPlanner(const QelPlaybackPlanner&) = delete;
  QelPlaybackPlanner& operator=(const QelPlaybackPlanner&) = delete;

  // ---- Re-creating a logical drive --------------------------------------
  // Re-creates the input logical drive pLogical on the live controller
  // curAdapter; iReturnCode 0 on success, -9 when the request cannot be
  // built, else the controller's answer. Needs requestedSectors set for this
  // drive (sizeInSectors; 0 for a RAID volume) and, for a RAID volume, the
  // second-level drives in the playback state's logicalNumVector, already
  // created on the controller. Starts the leg planning afresh (two legs,
  // not spanned) for every drive.
  Ret createLogical(Adapter* curAdapter, LogicalDrive* pLogical);
  Ret createUserSizeLogical(Adapter* curAdapter, LogicalDrive* pLogical);
  int buildLogicalDriveSpec(Adapter* curAdapter, LogicalDrive* pLogical, UINT& drivecount);
  bool buildChunkSpec(LogicalDrive* pLogical, std::vector<STORID_T> chunkList, int count, UINT& driveCount);
  int buildRaidVolumeSpec(Adapter* adapter, StorLib* storlib);
  std::string buildLogicalDriveName(Adapter* adapter);
  int setSpannedArrays();
  void configEnclRedundancy(Adapter* adapter);
  bool containsHardDrive(LogicalDrive* logical, HardDrive* hd);
  bool isMemberOfLogicalDrive(Adapter* adapter, HardDrive* hd);

  // ---- Size arithmetic ----------------------------------------------------
  // Sets requestedSectors from a size and its unit (0 MB, 1 GB, 2 TB; every
  // unit adds 10 MiB); false for another unit or a size that does not fit in
  // 64 bits, requestedSectors unchanged then.
  bool sizeInSectors(BLOCK_T userSize, int userSizeUnit);
  // Why the last sizeInSectors answered false, for the error log and the
  // playback log: an unknown unit, or a size too large for 64 bits.
  const char* sizeRefusalError() const;
  const char* sizeRefusalLine() const;
  UINT getMinimumDriveCount(EnumRaidLevel level);
  // Sets chunkSize from requestedSectors, raidLevel, driveCount and
  // spanCount; false when they give no chunk.
  bool calculateChunkSize();
  void alignChunkSizeWithStripeSize();
  void get_raid6_params(ULONG params[3], UINT driveCount, EnumRaidLevel raidLevel);
  int set_raid6_chunksize(BLOCK_T targetSize, BLOCK_T& chunkSize, UINT driveCount, EnumRaidLevel raidLevel);
  int check_raid6_limits(UINT driveCount, EnumStripeSize stripeSize, EnumRaidLevel raidLevel);

  // ---- Free-space placement -----------------------------------------------
  int initHDFreeSpace(Adapter* adapter);
  BLOCK_T findChunk(HardDrive* hardDrive, ChunkSpec& chunk, BLOCK_T chunkSize);
  BLOCK_T findMaxChunk(HardDrive* hardDrive, ChunkSpec& chunk);
  int findChunkSpace(Adapter* adapter, BLOCK_T& chunkSize, EnumRaidLevel raidLevel, int numberDrives);
  int findVolumeChunkSpace(Adapter* adapter, BLOCK_T chunksize);
  int findJBODPromoteChunkSpace(Adapter* adapter, BLOCK_T chunksize);

  // Two legs, not spanned: the leg planning every logical drive starts from.
  void resetSpanPlanning();

  // ---- Planning fields ----------------------------------------------------
  BLOCK_T requestedSectors = 0;
  bool sizeTooLarge = false;  // the last sizeInSectors refused the size, not its unit
  EnumStripeSize stripeSize = EnumStripeSize(0);
  EnumRaidLevel raidLevel = RAID0;
  UINT driveCount = 0;
  int spanCount = 2;
  bool spanned = false;
  BLOCK_T chunkSize = 0;
  bool promoteJbod = false;
  // The request being filled (not owned); createLogical makes it and frees
  // it before it returns.
  LogicalDriveSpec* request = nullptr;
  // The input drive's name (not owned; null when it has none).
  const char* requestName = nullptr;
  // The caller's library object, stored by the playback.
  StorLib* storLib = nullptr;

 private:
  // The live hard drive of a chunk of the request below adapter (by its
  // channel and device ID); null when there is none.
  static HardDrive* memberDrive(Adapter* adapter, const ChunkSpec& chunk);
  // The drive is taken by the controller's SSD cache.
  static bool isCacheAssigned(Adapter* adapter, const HardDrive* drive);
  // Checks the request's members on the live controller (codes 4, 6 and
  // 8) and tells whether one of them is a JBOD drive.
  int checkMembers(Adapter* curAdapter, bool& holdsJbod);
  // The chunk size of the level for the re-creation; 0 or a code.
  int chunkSizeForLevel(UINT n);
  // Scales chunkSize from the input members to the live members.
  int resizeToLiveDrives(Adapter* curAdapter, LogicalDrive* pLogical);
};

STOR_NAMESPACE_END
