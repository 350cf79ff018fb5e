/*
 * Prints one volume's statistics record as a block of labelled lines. The counters are turned into
 * decimal text and the chunk size into a KB or MB text before they go to the shared label printer,
 * so that printer receives only finished strings.
 */
#include "yelk_zelt/StatsPrinter.h"

#include <cstdio>

#include "yelk_zelt/ConfigOut.h"
#include "yelk_zelt/ValueTexts.h"

void printVirtualVolumeStats(zelt::d_ioctl_user_stat* stats, unsigned volumeNumber) {
  if (stats == nullptr) return;
  std::fputs("\n", stdout);
  std::fprintf(CONFIGOUT, "Virtual Volume Number %u \n", volumeNumber);
  printLabelValue("Total SSD Chunks", u64ToString(stats->ssd_vd_total_chunks));
  printLabelValue("Extra SSD Chunks", u64ToString(stats->ssd_vd_extra_chunks));
  printLabelValue("Total HDD Chunks", u64ToString(stats->hdd_vd_total_chunks));
  printLabelValue("Read IO count", u64ToString(stats->read_io_cnt));
  printLabelValue("Write IO count", u64ToString(stats->write_io_cnt));
  printLabelValue("Sequential IO Count", u64ToString(stats->seq_io_cnt));
  printLabelValue("Random IO Count", u64ToString(stats->ran_io_cnt));
  printLabelValue("SSD RIO Count", u64ToString(stats->ssd_rio_cnt));
  printLabelValue("SSD WIO count", u64ToString(stats->ssd_wio_cnt));
  // Unlike the counters, this value is taken as a number of 512-byte sectors: 128 is shown as "64
  // KB".
  printLabelValue("VD chunk size", convertChunkInBytes(static_cast<unsigned long>(stats->vd_chunk_size)));
  printLabelValue("VD total chunks", u64ToString(stats->vd_total_chunks));
  std::fputs("\n", stdout);
}
