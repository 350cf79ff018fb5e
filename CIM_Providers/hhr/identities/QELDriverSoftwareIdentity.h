/*
 * Sets the shared controller identity reader to the driver values, with "DriverName" as name
 * property and classification 2.
 */
#pragma once
// "QEL_DriverSoftwareIdentity": each controller's driver (position 0).

#include "CIM_Providers/hhr/identities/ControllerSoftwareIdentity.h"

HHR_NAMESPACE_BEGIN

class QELDriverSoftwareIdentity : public ControllerSoftwareIdentity {
 public:
  QELDriverSoftwareIdentity() : ControllerSoftwareIdentity(0, "DriverName", 2) {}
};

HHR_NAMESPACE_END
