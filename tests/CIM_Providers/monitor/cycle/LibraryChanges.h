#pragma once
// Changes a client makes through the library on the simulated controllers.

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"

namespace monitortest {

// A RAID 1 of 128 blocks from the first two drives of controller 0.
inline STORLIB_NS::Ret createMirror(STORLIB_NS::QelLib& library) {
  STORLIB_NS::LogicalDriveSpec spec(STORLIB_NS::EnumRaidLevel(1), STORLIB_NS::EnumStripeSize(0), "made");
  spec.blockSize = 512;
  spec.addChunk(0, 0, 128, 0x8000, 0, STORLIB_NS::EnumChunkType(0));
  spec.addChunk(0, 1, 128, 0x8000, 0, STORLIB_NS::EnumChunkType(0));
  return library.createLogicalDrive(STORLIB_NS::Addr(0), spec, false);
}

inline STORLIB_NS::Ret deleteLogicalDrive(STORLIB_NS::QelLib& library, uint32_t logicalDrive) {
  STORLIB_NS::Addr drive(0);
  drive.logicalDriveID = logicalDrive;
  return library.deleteLogicalDrive(drive);
}

}  // namespace monitortest
