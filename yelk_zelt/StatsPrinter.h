#pragma once
// The statistics block of one virtual volume, as GETSTATS prints it.

#include "RaidModel/Implementation/Harnoke/JovUserStat.h"

// An empty line on standard output, the block header and the counters on
// CONFIGOUT, a closing empty line on standard output. Nothing for
// a null record.
void printVirtualVolumeStats(zelt::d_ioctl_user_stat* stats, unsigned volumeNumber);
