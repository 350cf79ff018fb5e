#pragma once
// "QEL_DiskDriveATAPort": port type 92, one per SATA drive.

#include "CIM_Providers/hhr/drives/DiskDrivePort.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveATAPort : public DiskDrivePort {
 public:
  QELDiskDriveATAPort() : DiskDrivePort(92, kSataInterface) {}
};

HHR_NAMESPACE_END
