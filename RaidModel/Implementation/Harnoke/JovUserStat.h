#pragma once
// A tiering volume's statistics as the driver reports them and the tiering
// library hands them to its callers (the command-line tool, the provider).

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct d_ioctl_user_stat {
  uint64_t ssd_vd_total_chunks;
  uint64_t ssd_vd_extra_chunks;
  uint64_t hdd_vd_total_chunks;
  uint64_t reserved1;
  uint64_t read_io_cnt;
  uint64_t write_io_cnt;
  uint64_t seq_io_cnt;
  uint64_t ran_io_cnt;
  uint64_t ssd_rio_cnt;
  uint64_t ssd_wio_cnt;
  uint64_t vd_chunk_size;
  uint64_t vd_total_chunks;
  uint32_t vd_feature;
  uint32_t rsv1;
  uint64_t rsv2[7];
};

static_assert(offsetof(d_ioctl_user_stat, reserved1) == 24, "d_ioctl_user_stat layout");
static_assert(offsetof(d_ioctl_user_stat, read_io_cnt) == 32, "d_ioctl_user_stat layout");
static_assert(offsetof(d_ioctl_user_stat, vd_total_chunks) == 88, "d_ioctl_user_stat layout");
static_assert(offsetof(d_ioctl_user_stat, vd_feature) == 96, "d_ioctl_user_stat layout");
static_assert(offsetof(d_ioctl_user_stat, rsv1) == 100, "d_ioctl_user_stat layout");
static_assert(offsetof(d_ioctl_user_stat, rsv2) == 104, "d_ioctl_user_stat layout");
static_assert(sizeof(d_ioctl_user_stat) == 160, "d_ioctl_user_stat layout");

STOR_NAMESPACE_END
