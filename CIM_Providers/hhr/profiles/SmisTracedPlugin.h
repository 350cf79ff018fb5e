#pragma once
// A class that builds every instance itself (SelfEnumeratingPlugin) and
// traces its get and its names between "ENTER-SMIS:: <operation>" and
// "EXIT-SMIS:: <operation>" lines; a failure leaves the exit line out.

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

inline void smisTrace(const char* tag, const char* operation) { KyvTrace(debug_smis_log(operation, tag)); }

template <typename Base>
class SmisTracedPlugin : public SelfEnumeratingPlugin<Base> {
 public:
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    smisTrace("ENTER-SMIS::", "getCIMInstance");
    SelfEnumeratingPlugin<Base>::getCIMInstance(path, out);
    smisTrace("EXIT-SMIS::", "getCIMInstance");
  }
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override {
    smisTrace("ENTER-SMIS::", "enumerateInstanceNames");
    SelfEnumeratingPlugin<Base>::enumerateInstanceNames(path, out);
    smisTrace("EXIT-SMIS::", "enumerateInstanceNames");
  }
};

HHR_NAMESPACE_END
