/*
 * Registers each constructed provider as an observer of physical-device objects.
 */
#include "CIM_Providers/hhr/drives/QELDiskDriveClass.h"

#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

QELDiskDriveClass::QELDiskDriveClass() { registerObserver(QEL_OBJ_PHYSICAL_DEVICE, this); }

HHR_NAMESPACE_END
