#pragma once
// The one reader of what a method call names and carries: the target keys of
// the object path and the typed in-arguments. Numbers are decimal digits only
// (no sign, blank, base prefix or trailing text) and range-checked; a
// controller id fits in 16 bits. A key or argument that is present but not a
// string (keys) or not of the expected type, or whose value list is empty,
// is refused like a malformed one: nothing ever falls back to a default
// target behind the caller's back.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

ACCESS_NAMESPACE_BEGIN

// Key readers: 0 read, 13 (REZIF_CACHE_OBJECT_NOT_FOUND) when the path has no
// such key, 4 (REZIF_INVALID_PARAM) when its value is malformed or out of
// range. The output is written only on 0.

// "CSName" = "qelController_<id>": the text after the first "_".
_REZIF_Return readControllerKey(const CIMObjectPath& path, uint16_t& controller);
// Read-only routines act on controller 0 when "CSName" is absent; a
// malformed one is still refused with 4.
_REZIF_Return readControllerKeyOrZero(const CIMObjectPath& path, uint16_t& controller);
// "SPInstanceID" = "<controller>_<logical drive>".
_REZIF_Return readLogicalDriveKey(const CIMObjectPath& path, _vdiskIdf& drive);
// "DDDeviceID" = "<controller>_<channel>_<device>".
_REZIF_Return readDeviceKey(const CIMObjectPath& path, _pdiskIdf& device);
// A job's "InstanceID" = "<controller>_<task>".
_REZIF_Return readJobKey(const CIMObjectPath& path, uint16_t& controller, uint32_t& task);
// Every "DDDeviceID" of the path, in key order: 0 (the list may be empty)
// or 4 when one is malformed.
_REZIF_Return readDeviceKeys(const CIMObjectPath& path, std::vector<_pdiskIdf>& devices);
// An enclosure's "Tag" = "<controller>_<channel>_<device>".
_REZIF_Return readEnclosureKey(const CIMObjectPath& path, _pdiskIdf& enclosure);
// The text of the string key of that name, for keys whose form the routine
// itself reads.
_REZIF_Return readKeyText(const CIMObjectPath& path, const char* name, std::string& text);

// Identifier texts alone (the same rules, for fuzzing and for routines that
// read identifiers from arguments): true and the output written, or false.
bool parseControllerName(const std::string& text, uint16_t& controller);
bool parseLogicalDriveId(const std::string& text, _vdiskIdf& drive);
bool parseDeviceId(const std::string& text, _pdiskIdf& device);

// The first value of a property of the expected CIM type; false, with value
// untouched, when the type differs or it holds no value (null, or an empty
// value list): a null value's stored zero is no value the client gave.
template <typename T>
bool firstValueOf(const CIMProperty& property, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const, T& value) {
  const CIMValue<T>& values = (property.*member)();
  if (property.getType() != type || values.m_isNull || values.m_data.empty()) return false;
  value = values.m_data.front();
  return true;
}

// In-arguments, looked up by name without regard to case (the first of that
// name). An argument of another type than the reader's is noted for the
// adapter's "type mismatch" (ArgumentTypeRefusal.h) and refused.
enum class ArgumentRead { Found, Absent, Refused };

ArgumentRead readBoolArgument(const CIMMethodParam& in, const std::string& name, bool& value);
ArgumentRead readUint16Argument(const CIMMethodParam& in, const std::string& name, uint16_t& value);
ArgumentRead readUint32Argument(const CIMMethodParam& in, const std::string& name, uint32_t& value);
ArgumentRead readStringArgument(const CIMMethodParam& in, const std::string& name, std::string& value);
ArgumentRead readUint8Argument(const CIMMethodParam& in, const std::string& name, uint8_t& value);
ArgumentRead readUint64Argument(const CIMMethodParam& in, const std::string& name, uint64_t& value);
// The CIM datetime text of a datetime argument.
ArgumentRead readDateTimeArgument(const CIMMethodParam& in, const std::string& name, std::string& value);
// Every value of an array argument (the list may be empty; a null array is
// refused).
ArgumentRead readStringListArgument(const CIMMethodParam& in, const std::string& name, std::vector<std::string>& values);
ArgumentRead readUint32ListArgument(const CIMMethodParam& in, const std::string& name, std::vector<uint32_t>& values);

// A mandatory argument: 0 when found; otherwise logs "No valid data for "
// and the description at debug level and answers 4.
template <typename T>
_REZIF_Return requireArgument(ArgumentRead (*reader)(const CIMMethodParam&, const std::string&, T&),
                              const CIMMethodParam& in, const std::string& name, const char* description,
                              T& value) {
  if (reader(in, name, value) == ArgumentRead::Found) return REZIF_SUCCESS;
  KyvLogMsg(KYV_LOG_DEBUG, "No valid data for %s", description);
  return REZIF_INVALID_PARAM;
}

// Task priorities the library knows: 0 low, 1 medium, 2 high. Any other
// value is refused with 4 before the library is called, by decision: the
// library takes an unknown level as the middle priority (a task) or the
// highest (the default for new tasks) and answers success, so passing it on
// would report a change the client did not ask for. Logs the refusal.
constexpr uint16_t kHighestTaskPriority = 2;
bool acceptedTaskPriority(uint16_t priority);

ACCESS_NAMESPACE_END
