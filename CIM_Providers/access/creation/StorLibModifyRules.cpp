// The migration engine's rule tables: target names, the migration and
// expansion capabilities, the stripe cycle of each level and the data a
// logical drive holds.
#include <strings.h>

#include "CIM_Providers/access/creation/StorLibModify.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// Stands for "no capability" in the table below and in both lookups, so a result has to be
// compared with it before it is used as a feature number.
constexpr int kNone = featMaxIndex;

// Rows and columns of the migration table.
constexpr EnumRaidLevel kMorphLevels[] = {RAID0,   RAID1,         RAID5, RAID5EE, RAID10,
                                          RAID50, SIMPLE_VOLUME, RAID6, RAID60,  RAID6RS};
// Rows are source levels and columns target levels, both in kMorphLevels order: RAID1 (row 1) to
// RAID5 (column 2) gives 36. A new level needs a row and a column at the same position, and the
// size 10 raised here and in morphIndex. RAID6RS is reached only from RAID5 (214), RAID6 (218) and
// itself (238).
constexpr int kMorphTable[10][10] = {
    {31, 59, 33, 61, 32, 63, 67, 62, 64, kNone},
    {34, 68, 36, 70, 35, 72, 76, 71, 73, kNone},
    {37, 89, 39, 91, 38, 93, 97, 92, 94, 214},
    {98, 99, 101, 102, 104, 105, 109, 103, 106, kNone},
    {122, 123, 125, 126, 128, 129, 133, 127, 130, kNone},
    {134, 135, 137, 138, 140, 141, 145, 139, 142, kNone},
    {182, 183, 185, 186, 188, 189, kNone, 187, 190, kNone},
    {110, 111, 113, 114, 116, 117, 121, 115, 118, 218},
    {146, 147, 149, 150, 152, 153, 157, 151, 154, kNone},
    {kNone, kNone, 235, kNone, kNone, kNone, kNone, kNone, kNone, 238},
};

// Gives -1 for a level outside the ten, such as RAID1E, which must be tested before it indexes the
// table.
int morphIndex(EnumRaidLevel level) {
  for (int i = 0; i < 10; ++i)
    if (kMorphLevels[i] == level) return i;
  return -1;
}

struct TargetName {
  const char* name;
  EnumRaidLevel level;
};
const TargetName kTargetNames[] = {
    {"RAID 0", RAID0},          {"RAID 1", RAID1},         {"RAID 1E", RAID1E},
    {"RAID 5", RAID5},          {"RAID 5E", RAID5E},       {"RAID 5EE", RAID5EE},
    {"RAID 00", RAID00},        {"RAID 10", RAID10},       {"RAID 1E0", RAID1E0},
    {"RAID 50", RAID50},        {"RAID 5E0", RAID5E0},     {"SPANNED VOLUME", SPANNED_VOLUME},
    {"RAID VOLUME", RAID_VOLUME}, {"SIMPLE VOLUME", SIMPLE_VOLUME}, {"RAID 6", RAID6},
    {"RAID 60", RAID60},
};

// The row starts at zeros, so a drive count for which nothing is filled in yields no data and no
// parity stripes, the case calculateMaxDataSize tests for.
CommonFunctions::Raid6Row raid6Row(EnumRaidLevel table, uint64_t drives) {
  CommonFunctions::Raid6Row row{0, 0, 0};
  CommonFunctions::get_raid6_params(row, static_cast<unsigned>(drives), table);
  return row;
}

}  // namespace

// Besides the lookup, each call sets mirrorChange_ anew, even when the result is kNone, so the
// flag describes the last pair asked about. RAID1 to SIMPLE_VOLUME sets it and gives 76; the way
// back sets it and gives 183.
int StorLibModify::getRLMFeature(EnumRaidLevel source, EnumRaidLevel target) {
  mirrorChange_ = (source == RAID1 && target == SIMPLE_VOLUME) || (source == SIMPLE_VOLUME && target == RAID1);
  const int row = morphIndex(source);
  const int column = morphIndex(target);
  if (row < 0 || column < 0) return kNone;
  return kMorphTable[row][column];
}

// Expansion depends on the source level alone. Levels without a case, such as RAID00 or
// SIMPLE_VOLUME, give kNone.
int StorLibModify::getOCEFeature(EnumRaidLevel source) {
  switch (source) {
    case RAID0:
      return featExpandRaid0;
    case RAID1:
      return featExpandRaid1;
    case RAID1E:
      return featExpandRaid1E;
    case RAID5:
      return featExpandRaid5;
    case RAID5EE:
      return featExpandRaid5EE;
    case RAID10:
      return featExpandRaid10;
    case RAID50:
      return featExpandRaid50;
    case RAID6:
      return featExpandRaid6;
    case RAID60:
      return featExpandRaid60;
    case RAID6RS:
      return featExpandRaid6RS;
    default:
      return kNone;
  }
}

// The whole name must match, whatever its case: "raid 5" gives RAID5, while "RAID5" without the
// space gives RAID_UNKNOWN.
EnumRaidLevel StorLibModify::getRAIDLevelEnum(const std::string& name) const {
  for (const TargetName& row : kTargetNames) {
    if (strcasecmp(name.c_str(), row.name) != 0) continue;
    // The same name means the RS variant on a controller whose feature reads 1, which leads to
    // another table column: from RAID5, 214 instead of 92. Without an adapter the plain level is
    // kept.
    if (row.level == RAID6 && adapter_ != nullptr && adapter_->getFeature(featRaid6RS) == 1) return RAID6RS;
    if (row.level == RAID60 && adapter_ != nullptr && adapter_->getFeature(featRaid60RS) == 1) return RAID60RS;
    return row.level;
  }
  return RAID_UNKNOWN;
}

uint64_t StorLibModify::getMinorDataStripesPerMajorCycle(EnumRaidLevel level, uint64_t n) {
  switch (level) {
    case RAID1:
    case RAID1E:
    case RAID10:
    case RAID1E0:
      return n;
    case RAID3:
    case RAID4:
    case RAID5:
    case RAID50:
      // The count is unsigned, so without the test 0 - 1 would wrap to a huge number. Four drives
      // give 3 data stripes beside 1 parity stripe.
      return n == 0 ? 0 : n - 1;
    case RAID5EE:
      // Two stripes are taken off but only one is counted as parity; the other is the spare that
      // calculateMaxDataSize adds. Five drives give 3 + 1 + 1.
      return n < 2 ? 0 : n - 2;
    case RAID6:
    case RAID60:
      return raid6Row(RAID6, n).dataStripes;
    case RAID6RS:
    case RAID60RS:
      return raid6Row(RAID6RS, n).dataStripes;
    default:
      return n;
  }
}

uint64_t StorLibModify::getMinorParityStripesPerMajorCycle(EnumRaidLevel level, uint64_t n) {
  switch (level) {
    case RAID1:
    case RAID1E:
    case RAID10:
    case RAID1E0:
      // For mirrors this is the second copy: data and parity stripes are both n.
      return n;
    case RAID3:
    case RAID4:
    case RAID5:
    case RAID50:
    case RAID5EE:
      return 1;
    case RAID6:
    case RAID60:
      return raid6Row(RAID6, n).parityStripes;
    case RAID6RS:
    case RAID60RS:
      return raid6Row(RAID6RS, n).parityStripes;
    default:
      return 0;
  }
}

bool StorLibModify::isValid_56_65_Morph(EnumRaidLevel target, uint64_t k, uint64_t d, uint64_t q) {
  // Keeps the division below from dividing by zero.
  if (k == 0) return false;
  const uint64_t dt = getMinorDataStripesPerMajorCycle(target, k);
  const uint64_t pt = getMinorParityStripesPerMajorCycle(target, k);
  return ((dt + pt) / k) * d <= dt * q;
}

bool StorLibModify::calculateMaxDataSize(uint64_t size, uint64_t n, EnumRaidLevel level, uint64_t spans,
                                         uint64_t& data) const {
  switch (level) {
    case RAID0:
    case RAID00:
    case SPANNED_VOLUME:
    case SIMPLE_VOLUME:
      data = size;
      return true;
    case RAID1:
    case RAID1E:
    case RAID10:
    case RAID1E0:
      data = size / 2;
      return true;
    case RAID3:
    case RAID4:
    case RAID5:
    case RAID5EE:
    case RAID6: {
      const uint64_t d = getMinorDataStripesPerMajorCycle(level, n);
      const uint64_t p = getMinorParityStripesPerMajorCycle(level, n);
      const uint64_t spare = sourceLevel_ == RAID5EE ? 1 : 0;
      // A stripe cycle without geometry (RAID 6 beyond its table) holds
      // nothing that can be worked out.
      if (d + p + spare == 0) return false;
      // Worked in double because size * d could wrap in 64 bits; the fraction is cut off. A size
      // of 1000 with d = 3, p = 1 and no spare gives 750.
      data = static_cast<uint64_t>(static_cast<double>(size) * static_cast<double>(d) /
                                   static_cast<double>(d + p + spare));
      return true;
    }
    case RAID50:
    case RAID60: {
      if (n == 0 || spans == 0) return false;
      const uint64_t m = n / spans;
      uint64_t one = 0;
      // Works out one span and multiplies. With sourceLevel_ RAID50, size 8000, n = 8 and spans =
      // 2, m is 4, a span has 4 * 1000 = 4000 and holds 3000, so data is 6000. A span that fails
      // leaves data untouched.
      if (!calculateMaxDataSize(m * (size / n), m, sourceLevel_ == RAID50 ? RAID5 : RAID6, 1, one)) return false;
      data = one * spans;
      return true;
    }
    default:
      data = 0;
      return true;
  }
}

ACCESS_NAMESPACE_END
