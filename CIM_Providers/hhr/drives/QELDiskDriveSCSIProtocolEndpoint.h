#pragma once
// "QEL_DiskDriveSCSIProtocolEndPoint": one per SAS drive, connection type 8.

#include "CIM_Providers/hhr/drives/DiskDriveProtocolEndpoint.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveSCSIProtocolEndpoint : public DiskDriveProtocolEndpoint {
 public:
  QELDiskDriveSCSIProtocolEndpoint()
      : DiskDriveProtocolEndpoint("QEL_DiskDriveSCSIProtocolEndPoint", kSasInterface, 8) {}
};

HHR_NAMESPACE_END
