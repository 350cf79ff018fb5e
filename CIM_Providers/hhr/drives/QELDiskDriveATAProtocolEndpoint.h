/*
 * Passes fixed arguments to the shared endpoint base: the class name, interface type 1 and the
 * number 3; it overrides no method itself.
 */
#pragma once
// "QEL_DiskDriveATAProtocolEndPoint": one per SATA drive, connection type 3.

#include "CIM_Providers/hhr/drives/DiskDriveProtocolEndpoint.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveATAProtocolEndpoint : public DiskDriveProtocolEndpoint {
 public:
  QELDiskDriveATAProtocolEndpoint() : DiskDriveProtocolEndpoint("QEL_DiskDriveATAProtocolEndPoint", kSataInterface, 3) {}
};

HHR_NAMESPACE_END
