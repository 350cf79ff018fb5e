// The statistics routines: read and reset a volume's statistics.
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/routines/TvxRoutineArguments.h"
#include "CIM_Providers/tvx/routines/TvxRoutines.h"

TVX_NAMESPACE_BEGIN

namespace {

// Ties a reported name to a field through a member pointer, so one loop can report them all. The
// pointer type admits only uint64_t fields, which is why the feature word is added outside the
// table.
struct StatisticRow {
  const char* name;
  uint64_t zelt::d_ioctl_user_stat::*field;
};

// The reported statistics in their order; the last, the feature word, is a
// uint32 of its own.
const StatisticRow kStatistics[] = {
    {"SSD_VDTotalChunks", &zelt::d_ioctl_user_stat::ssd_vd_total_chunks},
    {"SSD_VDExtraChunks", &zelt::d_ioctl_user_stat::ssd_vd_extra_chunks},
    {"HDD_VDTotalChunks", &zelt::d_ioctl_user_stat::hdd_vd_total_chunks},
    {"ReadIO_Count", &zelt::d_ioctl_user_stat::read_io_cnt},
    {"WriteIO_Count", &zelt::d_ioctl_user_stat::write_io_cnt},
    {"SeqIO_Count", &zelt::d_ioctl_user_stat::seq_io_cnt},
    {"RanIO_Count", &zelt::d_ioctl_user_stat::ran_io_cnt},
    {"SSD_RIO_Count", &zelt::d_ioctl_user_stat::ssd_rio_cnt},
    {"SSD_WIO_Count", &zelt::d_ioctl_user_stat::ssd_wio_cnt},
    {"VD_ChunkSize", &zelt::d_ioctl_user_stat::vd_chunk_size},
    {"VD_TotalChunks", &zelt::d_ioctl_user_stat::vd_total_chunks},
};

// The table's order is the order of the out-arguments, with VD_Feature after them. A further
// uint64 statistic needs only a new row.
void addStatistics(const zelt::d_ioctl_user_stat& stats, CIMMethodParam& out) {
  for (const StatisticRow& row : kStatistics) {
    // row.field is evaluated before .* applies it, so this reads the field of stats that the row
    // points to.
    out.addArgument(CIMProperty(row.name, CIMValue<unsigned long long>(stats.*row.field, false, false), false,
                                PDT_UINT64, false));
  }
  out.addArgument(CIMProperty("VD_Feature", CIMValue<unsigned int>(stats.vd_feature, false, false), false, PDT_UINT32,
                              false));
}

}  // namespace

_TVXIF_Return TvxIfGetVirtualVolumeStats(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfGetVirtualVolumeStats()");
  TvxArguments args("TvxIfGetVirtualVolumeStats", in);
  unsigned int volumeId = 0;
  if (!args.countIs(1) || !args.read("VirtualVolumeId", volumeId)) return TVXIF_FAILURE;
  // Starts from zeros, so a counter the library leaves unfilled is not reported with leftover
  // stack contents.
  zelt::d_ioctl_user_stat stats{};
  zelt::Ret ret;
  const unsigned int result = VandrellProVirtualVolume::GetVolumeStats(volumeId, &stats, ret);
  // Statistics are added only on success, ahead of the return code. After a failure the client
  // finds "RetStat" alone and cannot mistake zeros for real counters.
  if (result == 0) addStatistics(stats, out);
  return reportReturnCode("TvxIfGetVirtualVolumeStats", ret, result, out);
}

// Unlike the other volume routines it reports under "ReturnCode" instead of the default "RetStat";
// clients look the argument up by name, so the two must not be unified lightly.
_TVXIF_Return TvxIfResetVirtualVolumeStats(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  return runVolumeRoutine("TvxIfResetVirtualVolumeStats", in, out, &VandrellProVirtualVolume::ResetVolumeStats,
                          "ReturnCode");
}

TVX_NAMESPACE_END
