/*
 * Sets the shared controller identity reader to the firmware values, with "FirmwareName" as the
 * name property and classification 10.
 */
#pragma once
// "QEL_FirmwareSoftwareIdentity": each controller's firmware (position 1).

#include "CIM_Providers/hhr/identities/ControllerSoftwareIdentity.h"

HHR_NAMESPACE_BEGIN

class QELFirmwareSoftwareIdentity : public ControllerSoftwareIdentity {
 public:
  QELFirmwareSoftwareIdentity() : ControllerSoftwareIdentity(1, "FirmwareName", 10) {}
};

HHR_NAMESPACE_END
