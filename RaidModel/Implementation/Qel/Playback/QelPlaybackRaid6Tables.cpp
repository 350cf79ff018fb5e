// The RAID-6 layout tables: for each drive count, p2 data units and p1 + p2
// units in all in one full rotation of the layout; the per-drive size and the
// rotation-width limit that follow from them.

#include <cstdint>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"

STOR_NAMESPACE_BEGIN

namespace {

struct Raid6Row {
  ULONG drives;
  ULONG p1;
  ULONG p2;
};

// Rows for 17 to 32 drives carry no layout (p1 and p2 are 0).
constexpr Raid6Row kRaid6Table[] = {
    {4, 4, 4},     {5, 5, 5},     {6, 6, 12},    {7, 7, 14},    {8, 8, 24},   {9, 9, 27},   {10, 10, 40},
    {11, 11, 44},  {12, 12, 60},  {13, 13, 65},  {14, 14, 70},  {15, 15, 90}, {16, 16, 112}, {17, 0, 0},
    {18, 0, 0},    {19, 0, 0},    {20, 0, 0},    {21, 0, 0},    {22, 0, 0},   {23, 0, 0},   {24, 0, 0},
    {25, 0, 0},    {26, 0, 0},    {27, 0, 0},    {28, 0, 0},    {29, 0, 0},   {30, 0, 0},   {31, 0, 0},
    {32, 0, 0},    {0, 0, 0},
};

// Two parity units over n - 2 data units, for 4 to 32 drives.
constexpr Raid6Row kRaid6RSTable[] = {
    {4, 2, 2},   {5, 2, 3},   {6, 2, 4},   {7, 2, 5},   {8, 2, 6},   {9, 2, 7},   {10, 2, 8},  {11, 2, 9},
    {12, 2, 10}, {13, 2, 11}, {14, 2, 12}, {15, 2, 13}, {16, 2, 14}, {17, 2, 15}, {18, 2, 16}, {19, 2, 17},
    {20, 2, 18}, {21, 2, 19}, {22, 2, 20}, {23, 2, 21}, {24, 2, 22}, {25, 2, 23}, {26, 2, 24}, {27, 2, 25},
    {28, 2, 26}, {29, 2, 27}, {30, 2, 28}, {31, 2, 29}, {32, 2, 30}, {0, 0, 0},
};

// The layout of a drive count; false when the level has no table, the
// count no row, or the row no data units (a size would divide by zero).
bool raid6Layout(UINT driveCount, EnumRaidLevel raidLevel, ULONG& p1, ULONG& p2) {
  const Raid6Row* table = raidLevel == RAID6 ? kRaid6Table : raidLevel == RAID6RS ? kRaid6RSTable : nullptr;
  if (table == nullptr) return false;
  for (const Raid6Row* row = table; row->drives != 0; ++row) {
    if (row->drives != driveCount) continue;
    p1 = row->p1;
    p2 = row->p2;
    return p2 != 0;
  }
  return false;
}

// A full rotation may be at most 8 MiB wide.
constexpr int32_t kMaxRotationBytes = 8388608;

}  // namespace

void QelPlaybackPlanner::get_raid6_params(ULONG params[3], UINT count, EnumRaidLevel level) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::get_raid6_params(ULONG params[3], UINT driveCount, EnumRaidLevel raidLevel)");
  const Raid6Row* table = level == RAID6 ? kRaid6Table : level == RAID6RS ? kRaid6RSTable : nullptr;
  if (table == nullptr) return;
  for (const Raid6Row* row = table; row->drives != 0; ++row) {
    if (row->drives != count) continue;
    params[0] = row->drives;
    params[1] = row->p1;
    params[2] = row->p2;
  }
}

int QelPlaybackPlanner::set_raid6_chunksize(BLOCK_T targetSize, BLOCK_T& size, UINT count, EnumRaidLevel level) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::set_raid6_chunksize(BLOCK_T targetSize, BLOCK_T &chunkSize, UINT driveCount, "
                         "EnumRaidLevel raidLevel)");
  ULONG p1 = 0, p2 = 0;
  if (!raid6Layout(count, level, p1, p2)) return 1;
  size = ((targetSize / p2) * (p1 + p2)) / count;
  return 0;
}

int QelPlaybackPlanner::check_raid6_limits(UINT count, EnumStripeSize stripe, EnumRaidLevel level) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::check_raid6_limits(UINT driveCount, EnumStripeSize stripeSize, EnumRaidLevel "
                         "raidLevel)");
  ULONG p1 = 0, p2 = 0;
  if (!raid6Layout(count, level, p1, p2)) return 1;
  // The width is taken as a signed 32-bit value, as the controller does.
  const uint64_t bytes = uint64_t(int64_t(stripe)) * 1024u * (p1 + p2);
  const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(bytes));
  return width > kMaxRotationBytes ? 5 : 0;
}

STOR_NAMESPACE_END
