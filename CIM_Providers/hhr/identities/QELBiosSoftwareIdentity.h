/*
 * Sets the shared controller identity reader to the BIOS values, with "BIOSName" as name property
 * and classification 11.
 */
#pragma once
// "QEL_BiosSoftwareIdentity": each controller's BIOS (position 2).

#include "CIM_Providers/hhr/identities/ControllerSoftwareIdentity.h"

HHR_NAMESPACE_BEGIN

class QELBiosSoftwareIdentity : public ControllerSoftwareIdentity {
 public:
  QELBiosSoftwareIdentity() : ControllerSoftwareIdentity(2, "BIOSName", 11) {}
};

HHR_NAMESPACE_END
