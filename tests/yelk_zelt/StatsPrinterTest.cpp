// The statistics block of one volume.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/yelk_zelt/PrinterFixture.h"
#include "yelk_zelt/StatsPrinter.h"

namespace {

// Gives the printed counters distinct values, prints the record as volume 7 and compares the
// complete text, so a swapped, missing or extra line fails. The 777, 888 and 999 in reserved1,
// vd_feature and rsv1 must not show up anywhere.
TEST(StatsPrinter, ElevenCountersWithTheChunkSizeInUnitsAndNoReservedFields) {
  zelt::d_ioctl_user_stat stats{};
  stats.ssd_vd_total_chunks = 1;
  stats.ssd_vd_extra_chunks = 2;
  stats.hdd_vd_total_chunks = 3;
  stats.reserved1 = 777;
  stats.read_io_cnt = 4;
  stats.write_io_cnt = 5;
  stats.seq_io_cnt = 6;
  stats.ran_io_cnt = 7;
  stats.ssd_rio_cnt = 8;
  // The largest 64-bit value; a signed or 32-bit conversion would not print it as
  // 18446744073709551615.
  stats.ssd_wio_cnt = UINT64_MAX;
  // 2048 sectors of 512 bytes, printed as 1 MB.
  stats.vd_chunk_size = 2048;
  stats.vd_total_chunks = 0;
  stats.vd_feature = 888;
  stats.rsv1 = 999;
  std::string out = printedOutput([&] { printVirtualVolumeStats(&stats, 7); });
  EXPECT_EQ(out, "\nVirtual Volume Number 7 \n" + labelLine("Total SSD Chunks", "1") +
                     labelLine("Extra SSD Chunks", "2") + labelLine("Total HDD Chunks", "3") +
                     labelLine("Read IO count", "4") + labelLine("Write IO count", "5") +
                     labelLine("Sequential IO Count", "6") + labelLine("Random IO Count", "7") +
                     labelLine("SSD RIO Count", "8") + labelLine("SSD WIO count", "18446744073709551615") +
                     labelLine("VD chunk size", "1 MB") + labelLine("VD total chunks", "0") + "\n");
  // A null record prints nothing, not even the volume heading.
  EXPECT_EQ(printedOutput([] { printVirtualVolumeStats(nullptr, 1); }), "");
}

}  // namespace
