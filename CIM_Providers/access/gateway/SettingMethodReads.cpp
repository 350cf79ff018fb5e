#include "CIM_Providers/access/gateway/SettingMethodReads.h"

ACCESS_NAMESPACE_BEGIN

namespace {

struct SettingMethod {
  const char* name;
  ControllerRead read;
};

// The SSD-cache write and background-check switches and the connector
// modes are not here: the controller's instance shows none of them, so
// there is nothing to read back. The functional mode decides which drives
// the controller exposes, beyond its own settings: the whole tree.
const SettingMethod kSettingMethods[] = {
    {"SetDefLDTaskPriority", ControllerRead::Settings},
    {"SetAdvStat", ControllerRead::Settings},
    {"ResetAdvStat", ControllerRead::Settings},
    {"SetAlarmState", ControllerRead::SettingsAndAlarm},
    {"SetVandrellFetchRate", ControllerRead::Settings},
    {"SetVandrellDirtyPageThreshold", ControllerRead::Settings},
    {"setVandrellRWFactor", ControllerRead::Settings},
    {"setGlobalPhysicalDevicesWriteCachePolicy", ControllerRead::Settings},
    {"setGlobalMaxSASPhyLinkRate", ControllerRead::Settings},
    {"SetFunctionalMode", ControllerRead::WholeTree},
};

}  // namespace

const ControllerRead* readShowingSettingMethod(const std::string& method) {
  for (const SettingMethod& row : kSettingMethods) {
    if (method == row.name) return &row.read;
  }
  return nullptr;
}

ACCESS_NAMESPACE_END
