/*
 * Serves the CIM methods that save or restore a controller configuration, create a storage
 * setting, or ask about scheduling. Inputs are checked before a wrapper or builder is called, and
 * an out-argument is added only on a path that returns success. Wrapper results are passed on as
 * _REZIF_Return codes, and no state is kept here between calls.
 */
#include "CIM_Providers/access/routines/ConfigurationRoutines.h"

#include <string>
#include <vector>

#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/routines/OutArguments.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "RaidLib/Util/SystemPaths.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char kRestoreLog[] = "/var/log/RestoreConfig.log";
// Left without a closing bracket, so an element with attributes is found too.
constexpr const char kSystemElement[] = "<System";
// addAStorageSettingInstance reports success as 1, unlike the REZIF codes, where success is 0.
// Comparing its result with REZIF_SUCCESS would turn the outcome round.
constexpr uint32_t kSettingStored = 1;

// Logs the argument's name and returns the code, so a failed read can be answered in one
// statement.
_REZIF_Return missing(const char* what) {
  KyvLogMsg(KYV_LOG_DEBUG, "No valid data for %s", what);
  return REZIF_INVALID_PARAM;
}

// The setting type of a capabilities class, or false for another class.
bool settingTypeOf(const std::string& className, _eQELObjectType& type) {
  if (className == "QEL_ConcreteStoragePoolCapabilities") {
    type = QEL_OBJ_CONCRETE_GENERATED_SETTINGS;
    return true;
  }
  if (className == "QEL_PrimordialStoragePoolCapabilities") {
    type = QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS;
    return true;
  }
  return false;
}

}  // namespace

_REZIF_Return RezifExSaveConfig(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam& out) {
  std::string document;
  STORLIB_NS::Ret ret;
  // The outcome is judged by `result` alone; `ret` is handed to the wrapper but not read here.
  const unsigned int result = rezifSaveConfig(document, ret);
  if (result != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_ERROR, "rezifSaveConfig failed");
    return static_cast<_REZIF_Return>(result);
  }
  addOutArgument(out, "SavedConfiguration", PDT_STRING, document);
  return REZIF_SUCCESS;
}

_REZIF_Return RezifExRestoreConfig(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  std::string configuration;
  uint32_t force = 0;
  bool slotFlag = false;
  if (readStringArgument(in, "Configuration", configuration) != ArgumentRead::Found) return missing("Configuration");
  const size_t start = configuration.find(kSystemElement);
  // Drops whatever precedes the system element, such as an XML declaration, so the text handed on
  // begins with the element itself.
  const std::string staged = start == std::string::npos ? std::string() : configuration.substr(start);
  // All three arguments are mandatory, and the first one missing ends the call before anything
  // reaches rezifPlayConfig.
  if (readUint32Argument(in, "ForceOption", force) != ArgumentRead::Found) return missing("ForceOption");
  if (readBoolArgument(in, "SlotIDFlag", slotFlag) != ArgumentRead::Found) return missing("SlotIDFlag");
  std::string logPath = systemPath(kRestoreLog);
  // The library reads as many bytes as it is told: the staged text's own
  // length, in a zeroed buffer one byte longer.
  std::vector<char> buffer(staged.begin(), staged.end());
  buffer.push_back('\0');
  // The call takes the address of this pointer, so it needs a variable of its own; `buffer` goes
  // on owning the bytes and must outlive the call.
  char* text = buffer.data();
  STORLIB_NS::Ret ret;
  // The length comes from `staged`, not from `buffer`, which would count the closing zero as well.
  const unsigned int result = rezifPlayConfig(&text, static_cast<long>(staged.size()),
                                              static_cast<STORLIB_NS::EnumForceOption>(force), &logPath[0], slotFlag,
                                              ret);
  KyvLogMsg(KYV_LOG_DEBUG, result == REZIF_SUCCESS ? "Returning success from rezifPlayConfig"
                                                   : "Failed to execute rezifPlayConfig");
  return static_cast<_REZIF_Return>(result);
}

_REZIF_Return RezifExGetXmlConfig(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering RezifExGetXmlConfig");
  return REZIF_NOT_IMPL;
}

_REZIF_Return RezifExCreateSetting(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering QelREZIfExecute::RezifExCreateSetting()");
  uint16_t settingType = 0;
  if (readUint16Argument(in, "SettingType", settingType) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_ERROR, "SettingType is empty, it is a mandatory field");
    KyvTrace("Exiting QelREZIfExecute::RezifExCreateSetting()");
    return REZIF_INVALID_PARAM;
  }
  std::vector<CIMInstance> found;
  CIMObjectPath request = path;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  // Without a facade `found` stays empty and the size check below refuses the request.
  if (facade != nullptr) facade->getCIMInstance(request, found);
  // A path that names no single capabilities instance makes nothing.
  if (found.size() != 1) {
    KyvTrace("Exiting QelREZIfExecute::RezifExCreateSetting()");
    return REZIF_INVALID_PARAM;
  }
  _eQELObjectType type = QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS;
  CIMObjectPath newPath;
  // The order matters: the setting is built only after settingTypeOf has recognised the class and
  // set `type`. An unknown class and a failed store both end in REZIF_FAIL, while bad input was
  // answered with REZIF_INVALID_PARAM before.
  if (settingTypeOf(found[0].getClassName(), type) &&
      addAStorageSettingInstance(settingType, found[0], type, newPath) == kSettingStored) {
    addOutArgument(out, "NewSetting", PDT_REFERENCE, newPath);
    return REZIF_SUCCESS;
  }
  KyvTrace("Exiting QelREZIfExecute::RezifExCreateSetting()");
  return REZIF_FAIL;
}

// The call itself succeeds; that scheduling is unavailable is told by the "supported" argument,
// not by the result code.
_REZIF_Return RezifExSchedule(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam& out) {
  addOutArgument(out, "supported", PDT_BOOLEAN, false);
  return REZIF_SUCCESS;
}

ACCESS_NAMESPACE_END
