#pragma once
// The ATA register sets that callers hand to a SATA pass-through command: the
// 28-bit set becomes an ATA PASS-THROUGH(12), the 48-bit set an ATA
// PASS-THROUGH(16). Byte order is part of the interface.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct _ATARegistersNonExtended {
  unsigned char features;
  unsigned char sectorCount;
  unsigned char lbaLow;
  unsigned char lbaMid;
  unsigned char lbaHigh;
  unsigned char device;
  unsigned char command;
  unsigned char control;
};
static_assert(sizeof(_ATARegistersNonExtended) == 8, "28-bit ATA register set is 8 bytes");

struct _ATARegistersExtended {
  unsigned char features;        // 7:0
  unsigned char featuresExp;     // 15:8
  unsigned char sectorCount;     // 7:0
  unsigned char sectorCountExp;  // 15:8
  unsigned char lbaLow;          // 7:0
  unsigned char lbaLowExp;       // 31:24
  unsigned char lbaMid;          // 15:8
  unsigned char lbaMidExp;       // 39:32
  unsigned char lbaHigh;         // 23:16
  unsigned char lbaHighExp;      // 47:40
  unsigned char device;
  unsigned char command;
  unsigned char control;
};
static_assert(sizeof(_ATARegistersExtended) == 13, "48-bit ATA register set is 13 bytes");

STOR_NAMESPACE_END
