#pragma once
// Conversions between CMPI objects and the framework's CIM value types, in
// both directions, and the error-code mapping of the entry layer. Stateless;
// every failure is a CIMException whose message begins with " :: ".
#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/adapter/RequestedInstance.h"
#include "CIM_Providers/cmpi/Cmpi.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMInstance;
using fwf::CIMMethodParam;
using fwf::CIMObjectPath;
using fwf::CIMProperty;

// Throws the conversions' general failure, CIM_ERR_FAILED " :: Operation Failed".
[[noreturn]] void throwOperationFailed();

class CMPIHelper {
 public:
  // 2 to 18 pass unchanged; every other code becomes 1.
  static uint32_t ConvertFrameWorkErrorCodeToCmpiErrorCode(uint32_t code);

  // CMPI to framework.
  static void CMPIObjectPathToFrameworkObjectPath(const CMPIObjectPath* source, bool withKeys, CIMObjectPath& target);
  static bool setKeys(const CMPIObjectPath* source, CIMObjectPath& target);
  static bool CMPIInstanceToFrameworkInstance(const CMPIInstance* source, CIMObjectPath& path, CIMInstance& target);
  static bool setProps(const CMPIInstance* source, CIMInstance& target);
  static void CMPIArgsToFrameWorkMethodParam(const CMPIArgs* source, CIMMethodParam& target);
  // What setProps leaves out of a client's instance, for telling what a
  // modification changes: the names of the properties without a value, the
  // array properties with their elements (date-time, sint64 and reference
  // arrays are not read), and the reference properties with their keys.
  static void nullAndArrayProperties(const CMPIInstance* source, std::vector<std::string>& nullNames,
                                     std::vector<CIMProperty>& arrays, std::vector<CIMProperty>& references);
  // The name and the value type of every property of a client's instance
  // that has a value; only the type field of each value is looked at.
  static void givenValueTypes(const CMPIInstance* source, std::vector<GivenValue>& given);
  static bool ConvertChartoStringVector(const char** list, std::vector<std::string>& target);

  // Framework to CMPI; the objects are made by the broker for the current call.
  static CMPIObjectPath* FrameworkObjectPathToCMPIObjectPath(const CIMObjectPath& path, const CMPIBroker* broker);
  static CMPIInstance* FrameworkInstanceToCMPIInstance(const CIMInstance& instance, const CMPIBroker* broker,
                                                       const char** propertyList);
  static bool FrameworkArgumentsToCMPIArguments(CIMMethodParam& params, CMPIArgs* args, const CMPIBroker* broker);

  // Appends the registered association classes that concern the source.
  static void GetAssociationClasses(CIMObjectPath& source, const char* assocClass, const CMPIBroker* broker,
                                    std::vector<std::string>& out);
};

CIM_ADAPTER_NAMESPACE_END
