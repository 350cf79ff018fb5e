/*
 * Answers each logical drive planning call of QelPlaybackPlanner with a fixed result, reading no
 * argument and changing no planner state. The two create calls return a Ret carrying -9, while the
 * helpers give a nonzero code, false, zero, an empty name or nothing at all. None of the bodies
 * calls another, so they need no order between them.
 */
#include "RaidModel/Implementation/Qel/QelPlaybackPlanner.h"

STOR_NAMESPACE_BEGIN

// Placeholder bodies until the request building lands; every call refuses.
Ret QelPlaybackPlanner::createLogical(Adapter*, LogicalDrive*) {
  Ret ret;
  ret.setReturn(-9);
  return ret;
}
Ret QelPlaybackPlanner::createUserSizeLogical(Adapter*, LogicalDrive*) {
  Ret ret;
  ret.setReturn(-9);
  return ret;
}
// The UINT reference is left as the caller set it, so a caller has to test the result before using
// it.
int QelPlaybackPlanner::buildLogicalDriveSpec(Adapter*, LogicalDrive*, UINT&) { return 1; }
bool QelPlaybackPlanner::buildChunkSpec(LogicalDrive*, std::vector<STORID_T>, int, UINT&) { return false; }
int QelPlaybackPlanner::buildRaidVolumeSpec(Adapter*, StorLib*) { return 1; }
std::string QelPlaybackPlanner::buildLogicalDriveName(Adapter*) { return std::string(); }
int QelPlaybackPlanner::setSpannedArrays() { return -30; }
void QelPlaybackPlanner::configEnclRedundancy(Adapter*) {}
bool QelPlaybackPlanner::containsHardDrive(LogicalDrive*, HardDrive*) { return false; }
bool QelPlaybackPlanner::isMemberOfLogicalDrive(Adapter*, HardDrive*) { return false; }
bool QelPlaybackPlanner::calculateChunkSize() { return false; }
void QelPlaybackPlanner::alignChunkSizeWithStripeSize() {}
void QelPlaybackPlanner::get_raid6_params(ULONG*, UINT, EnumRaidLevel) {}
// As above, the BLOCK_T reference keeps its old value.
int QelPlaybackPlanner::set_raid6_chunksize(BLOCK_T, BLOCK_T&, UINT, EnumRaidLevel) { return 1; }
int QelPlaybackPlanner::check_raid6_limits(UINT, EnumStripeSize, EnumRaidLevel) { return 1; }
int QelPlaybackPlanner::initHDFreeSpace(Adapter*) { return 4; }
BLOCK_T QelPlaybackPlanner::findChunk(HardDrive*, ChunkSpec&, BLOCK_T) { return 0; }
BLOCK_T QelPlaybackPlanner::findMaxChunk(HardDrive*, ChunkSpec&) { return 0; }
int QelPlaybackPlanner::findChunkSpace(Adapter*, BLOCK_T&, EnumRaidLevel, int) { return 4; }
int QelPlaybackPlanner::findVolumeChunkSpace(Adapter*, BLOCK_T) { return 4; }
int QelPlaybackPlanner::findJBODPromoteChunkSpace(Adapter*, BLOCK_T) { return 4; }

STOR_NAMESPACE_END
