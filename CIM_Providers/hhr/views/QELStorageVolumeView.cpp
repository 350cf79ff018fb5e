/*
 * Registers the volume view for controller changes and answers a modification by refusing it,
 * whatever instance or property list comes with it.
 */
#include "CIM_Providers/hhr/views/QELStorageVolumeView.h"

#include "CIM_Providers/hhr/views/ListedMethods.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

QELStorageVolumeView::QELStorageVolumeView() { registerObserver(QEL_OBJ_CONTROLLER, this); }

void QELStorageVolumeView::modifyInstance(CIMObjectPath& path, CIMInstance&, std::vector<std::string>&) {
  refuseModification(path);
}

HHR_NAMESPACE_END
