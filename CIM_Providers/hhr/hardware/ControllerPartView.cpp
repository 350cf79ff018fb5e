/*
 * Serves several hardware classes with one type, told apart by a property prefix and by whether
 * the object observes controllers. Each factory function fixes both values for its class.
 */
#include "CIM_Providers/hhr/hardware/ControllerPartView.h"

#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

ControllerPartView::ControllerPartView(const char* prefix, bool observesControllers) : m_prefix(prefix) {
  // The prefix is set before this body runs, so it is in place when the object's pointer is handed
  // out.
  if (observesControllers) registerObserver(QEL_OBJ_CONTROLLER, this);
}

// Refuses every method alike, whatever its name, and leaves the output parameters untouched.
uint32_t ControllerPartView::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                          const CIMMethodParam&, CIMMethodParam&) {
  logMethodNotSupported(methodName, path);
  return kMethodNotOffered;
}

AbstractProviderPlugin* makePortController() { return new ControllerPartView("PC", true); }
AbstractProviderPlugin* makeAlarmDevice() { return new ControllerPartView("AD", true); }
AbstractProviderPlugin* makeCard() { return new ControllerPartView("CD", true); }
AbstractProviderPlugin* makeProduct() { return new ControllerPartView("PRD", true); }
// The SCSI protocol controller is the port controller's part again, class
// name and all.
AbstractProviderPlugin* makeSCSIProtocolController() { return new ControllerPartView("PC", true); }
// Unlike the other parts made here, this one is not registered as a controller observer.
AbstractProviderPlugin* makeBattery() { return new ControllerPartView("B", false); }

HHR_NAMESPACE_END
