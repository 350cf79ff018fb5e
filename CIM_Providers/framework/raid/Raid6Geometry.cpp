// The stripe geometry of the RAID-6 layouts and the chunk size and stripe
// limit that follow from it.
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/raid/Raid6Tables.h"

CIM_FWF_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// A major cycle of the stripe may span at most 8 MiB.
constexpr uint64_t kMaxCycleBytes = 0x800000;

const CommonFunctions::Raid6Row* tableOf(EnumRaidLevel level) {
  if (level == RAID6) return kRaid6Table;
  if (level == RAID6RS) return kRaid6RSTable;
  return nullptr;
}

// The row of the drive count, or null when the layout has none.
const CommonFunctions::Raid6Row* findRow(unsigned drives, EnumRaidLevel level) {
  const CommonFunctions::Raid6Row* table = tableOf(level);
  if (table == nullptr) return nullptr;
  for (size_t i = 0; i < kRaid6TableRows && table[i].drives != 0; ++i) {
    if (table[i].drives == drives) return &table[i];
  }
  return nullptr;
}

}  // namespace

void CommonFunctions::get_raid6_params(Raid6Row& row, unsigned drives, EnumRaidLevel level) {
  if (const Raid6Row* found = findRow(drives, level)) row = *found;
}

int CommonFunctions::set_raid6_chunksize(uint64_t size, uint64_t& chunk, unsigned drives, EnumRaidLevel level) {
  const Raid6Row* row = findRow(drives, level);
  if (row == nullptr || row->dataStripes == 0) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid Num Of Disks");
    return 3;
  }
  chunk = size / row->dataStripes * (row->dataStripes + row->parityStripes) / row->drives;
  return 0;
}

int CommonFunctions::check_raid6_limits(unsigned drives, EnumStripeSize stripeKiB, EnumRaidLevel level) {
  const Raid6Row* row = findRow(drives, level);
  if (row == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid Num Of Disks");
    return 3;
  }
  // The stripe code is read as the unsigned KiB count it stands for; in 64
  // bits the product (below 2^48) cannot wrap back under the limit.
  const uint64_t cycleBytes =
      static_cast<uint64_t>(static_cast<uint32_t>(stripeKiB)) * 1024 * (row->parityStripes + row->dataStripes);
  if (cycleBytes <= kMaxCycleBytes) return 0;
  KyvLogMsg(KYV_LOG_ERROR, "The maximum stripe size allowed for the selected configuration is %dk.\n",
            static_cast<int>(getMaxRaid6StripeSize(static_cast<unsigned>(row->parityStripes),
                                                   static_cast<unsigned>(row->dataStripes))));
  return 3;
}

unsigned CommonFunctions::getMaxRaid6StripeSize(unsigned parityStripes, unsigned dataStripes) {
  const uint64_t stripesPerCycle = static_cast<uint64_t>(parityStripes) + dataStripes;
  if (stripesPerCycle == 0) return 1;
  const uint64_t perStripeKiB = 8192 / stripesPerCycle;
  if (perStripeKiB >= 1024 || perStripeKiB < 64) return 1;
  if (perStripeKiB >= 512) return 512;
  if (perStripeKiB >= 256) return 256;
  if (perStripeKiB >= 128) return 128;
  return 64;
}

CIM_FWF_NAMESPACE_END
