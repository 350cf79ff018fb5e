#pragma once
// A part of each controller cut from its cached controller view by one
// property prefix: the port controller ("PC", also served as the SCSI
// protocol controller), the alarm device ("AD"), the card ("CD"), the
// product ("PRD") and the battery ("B"). One instance per controller whose
// view carries properties of the prefix. None of them offers a method (every
// name answers 1) and none can be modified (the cached base refuses it: a
// prefixed view without view keys).

#include <string>

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class ControllerPartView : public AbstractCachedInstanceProviderPlugin, public AbstractMethodProviderPlugin {
 public:
  // `observesControllers`: the part files itself among the observers of
  // controller changes (all but the battery do).
  ControllerPartView(const char* prefix, bool observesControllers);

  _eQELObjectType getViewClass() override { return QEL_OBJ_CONTROLLER; }
  std::string getClassPrefix() override { return m_prefix; }
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;

 private:
  std::string m_prefix;
};

// The factories of the registration rows.
AbstractProviderPlugin* makePortController();
AbstractProviderPlugin* makeAlarmDevice();
AbstractProviderPlugin* makeCard();
AbstractProviderPlugin* makeProduct();
AbstractProviderPlugin* makeSCSIProtocolController();
AbstractProviderPlugin* makeBattery();

HHR_NAMESPACE_END
