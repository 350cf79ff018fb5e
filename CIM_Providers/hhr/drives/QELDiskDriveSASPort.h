#pragma once
// "QEL_DiskDriveSASPort": port type 94, one per SAS drive that has a
// port-list entry, with its SAS address.

#include "CIM_Providers/hhr/drives/DiskDrivePort.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveSASPort : public DiskDrivePort {
 public:
  QELDiskDriveSASPort() : DiskDrivePort(94, kSasInterface) {}
};

HHR_NAMESPACE_END
