/*
 * Reads target keys from object paths and typed in-arguments from method parameters, and turns
 * them into controller numbers, device identifiers and plain values, or into a refusal. Most key
 * readers go through readKey, which fetches the text with keyText, hands it to a parser and maps
 * the outcome to a return code. The argument readers are thin wrappers that give readArgument or
 * readListArgument a CIM type and the matching CIMProperty accessor. Outputs are written only once
 * a value has been accepted, so a refused call leaves the caller's variable as it was.
 */
#include "CIM_Providers/access/routines/RoutineArguments.h"

#include <limits>
#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// These limits, 65535 and 2147483647, match the uint16_t and int the numbers are cast to, so a
// larger number is refused instead of wrapping round to another device.
constexpr uint64_t kLargestController = std::numeric_limits<uint16_t>::max();
constexpr uint64_t kLargestId = static_cast<uint64_t>(std::numeric_limits<int>::max());

// Absent has to stay apart from Refused: readControllerKeyOrZero falls back to controller 0 for
// the first but not for the second.
enum class KeyText { Found, Absent, Refused };

// The first value of the key of that name, which must be a string key with a
// non-empty value list.
KeyText keyText(const CIMObjectPath& path, const char* name, std::string& text) {
  for (const CIMProperty& key : path.getKeyBindings()) {
    // Key names must match exactly, case included, unlike the argument names further down.
    if (key.getName() != name) continue;
    // The first key of that name decides, so a later duplicate is not tried when this one is
    // refused. The empty check has to come before front().
    if (key.getType() != PDT_STRING || key.stringValue().m_data.empty()) return KeyText::Refused;
    text = key.stringValue().m_data.front();
    return KeyText::Found;
  }
  return KeyText::Absent;
}

template <typename Parse>
_REZIF_Return readKey(const CIMObjectPath& path, const char* name, Parse parse) {
  std::string text;
  switch (keyText(path, name, text)) {
    case KeyText::Absent:
      return REZIF_CACHE_OBJECT_NOT_FOUND;
    case KeyText::Refused:
      return REZIF_INVALID_PARAM;
    case KeyText::Found:
      break;
  }
  // The parser writes the caller's output itself, so it may do so only when it returns true.
  return parse(text) ? REZIF_SUCCESS : REZIF_INVALID_PARAM;
}

// The first argument of that name with the expected scalar type and at least
// one value, whose first value goes to `value`.
template <typename T>
ArgumentRead readArgument(const CIMMethodParam& in, const std::string& name, Primitive_DataType type,
                          const CIMValue<T>& (CIMProperty::*member)() const, T& value) {
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    const CIMProperty argument = in.getArgument(i);
    if (!CommonFunctions::sameName(argument.getName(), name)) continue;
    // This only records the mismatch; firstValueOf compares the type again and produces the
    // Refused.
    if (argument.getType() != type) noteArgumentTypeRefusal(name, type, argument.getType());
    // The first match ends the search even when it is refused, so a second argument of the same
    // name cannot stand in for it.
    return firstValueOf(argument, type, member, value) ? ArgumentRead::Found : ArgumentRead::Refused;
  }
  return ArgumentRead::Absent;
}

// Every value of the first array argument of that name and type.
template <typename T>
ArgumentRead readListArgument(const CIMMethodParam& in, const std::string& name, Primitive_DataType type,
                              const CIMValue<T>& (CIMProperty::*member)() const, std::vector<T>& values) {
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    const CIMProperty argument = in.getArgument(i);
    if (!CommonFunctions::sameName(argument.getName(), name)) continue;
    if (argument.getType() != type) {
      noteArgumentTypeRefusal(name, type, argument.getType());
      return ArgumentRead::Refused;
    }
    // A null array holds one zero element that no client gave.
    if ((argument.*member)().m_isNull) return ArgumentRead::Refused;
    // No first value is needed here, so an empty array is still Found and replaces the caller's
    // list with an empty one.
    values = (argument.*member)().m_data;
    return ArgumentRead::Found;
  }
  return ArgumentRead::Absent;
}

}  // namespace

bool parseControllerName(const std::string& text, uint16_t& controller) {
  const size_t separator = text.find('_');
  uint64_t value = 0;
  // The text is cut at the first "_": "qelController_3" leaves "3", while "a_1_2" leaves "1_2",
  // which is not a plain number and is refused.
  if (separator == std::string::npos || !parseDecimal(text.substr(separator + 1), kLargestController, value))
    return false;
  controller = static_cast<uint16_t>(value);
  return true;
}

bool parseLogicalDriveId(const std::string& text, _vdiskIdf& drive) {
  std::vector<uint64_t> fields;
  // One limit serves both fields, so the controller needs its own tighter check: "1_12" gives
  // controller 1 and drive 12, but "70000_1" passes the first test and fails the second. The order
  // matters, as fields[0] may be read only after parsing has succeeded.
  if (!parseIdentifierFields(text, 2, kLargestId, fields) || fields[0] > kLargestController) return false;
  drive.adapterId = static_cast<int>(fields[0]);
  drive.logicalDriveId = static_cast<int>(fields[1]);
  return true;
}

bool parseDeviceId(const std::string& text, _pdiskIdf& device) {
  std::vector<uint64_t> fields;
  // For example, "0_1_5" gives adapter 0, channel 1 and device 5.
  if (!parseIdentifierFields(text, 3, kLargestId, fields) || fields[0] > kLargestController) return false;
  device.adapterId = static_cast<int>(fields[0]);
  device.channelId = static_cast<int>(fields[1]);
  device.deviceId = static_cast<int>(fields[2]);
  return true;
}

_REZIF_Return readControllerKey(const CIMObjectPath& path, uint16_t& controller) {
  return readKey(path, "CSName", [&](const std::string& text) { return parseControllerName(text, controller); });
}

_REZIF_Return readControllerKeyOrZero(const CIMObjectPath& path, uint16_t& controller) {
  const _REZIF_Return result = readControllerKey(path, controller);
  if (result != REZIF_CACHE_OBJECT_NOT_FOUND) return result;
  controller = 0;
  return REZIF_SUCCESS;
}

_REZIF_Return readLogicalDriveKey(const CIMObjectPath& path, _vdiskIdf& drive) {
  return readKey(path, "SPInstanceID", [&](const std::string& text) { return parseLogicalDriveId(text, drive); });
}

_REZIF_Return readDeviceKey(const CIMObjectPath& path, _pdiskIdf& device) {
  return readKey(path, "DDDeviceID", [&](const std::string& text) { return parseDeviceId(text, device); });
}

_REZIF_Return readJobKey(const CIMObjectPath& path, uint16_t& controller, uint32_t& task) {
  return readKey(path, "InstanceID", [&](const std::string& text) {
    std::vector<uint64_t> fields;
    // The task is a uint32_t, so the limit is 4294967295 and not kLargestId; the controller is
    // again checked on its own.
    if (!parseIdentifierFields(text, 2, std::numeric_limits<uint32_t>::max(), fields) ||
        fields[0] > kLargestController)
      return false;
    controller = static_cast<uint16_t>(fields[0]);
    task = static_cast<uint32_t>(fields[1]);
    return true;
  });
}

_REZIF_Return readDeviceKeys(const CIMObjectPath& path, std::vector<_pdiskIdf>& devices) {
  // Drives are gathered in a local list and handed over at the end, so a malformed third key does
  // not leave the caller with the first two. keyText cannot be used, because it stops at the first
  // key of the name.
  std::vector<_pdiskIdf> read;
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (key.getName() != "DDDeviceID") continue;
    std::string text;
    _pdiskIdf device;
    if (!firstValueOf(key, PDT_STRING, &CIMProperty::stringValue, text) || !parseDeviceId(text, device))
      return REZIF_INVALID_PARAM;
    read.push_back(device);
  }
  devices = read;
  return REZIF_SUCCESS;
}

_REZIF_Return readEnclosureKey(const CIMObjectPath& path, _pdiskIdf& enclosure) {
  return readKey(path, "Tag", [&](const std::string& text) { return parseDeviceId(text, enclosure); });
}

_REZIF_Return readKeyText(const CIMObjectPath& path, const char* name, std::string& text) {
  return readKey(path, name, [&](const std::string& read) {
    // Any text is accepted, so only an absent or refused key makes this reader fail.
    text = read;
    return true;
  });
}

ArgumentRead readBoolArgument(const CIMMethodParam& in, const std::string& name, bool& value) {
  return readArgument(in, name, PDT_BOOLEAN, &CIMProperty::boolValue, value);
}

ArgumentRead readUint16Argument(const CIMMethodParam& in, const std::string& name, uint16_t& value) {
  return readArgument(in, name, PDT_UINT16, &CIMProperty::uint16Value, value);
}

ArgumentRead readUint32Argument(const CIMMethodParam& in, const std::string& name, uint32_t& value) {
  return readArgument(in, name, PDT_UINT32, &CIMProperty::uint32Value, value);
}

ArgumentRead readStringArgument(const CIMMethodParam& in, const std::string& name, std::string& value) {
  return readArgument(in, name, PDT_STRING, &CIMProperty::stringValue, value);
}

ArgumentRead readUint8Argument(const CIMMethodParam& in, const std::string& name, uint8_t& value) {
  return readArgument(in, name, PDT_UINT8, &CIMProperty::uint8Value, value);
}

ArgumentRead readUint64Argument(const CIMMethodParam& in, const std::string& name, uint64_t& value) {
  // The accessor yields unsigned long long, which on some platforms is a different type from
  // uint64_t; the template needs both to be the same T, hence this local.
  unsigned long long read = 0;
  const ArgumentRead result = readArgument(in, name, PDT_UINT64, &CIMProperty::uint64Value, read);
  if (result == ArgumentRead::Found) value = read;
  return result;
}

ArgumentRead readDateTimeArgument(const CIMMethodParam& in, const std::string& name, std::string& value) {
  // A datetime is held as text, so the string accessor serves; the type code is what keeps plain
  // strings out.
  return readArgument(in, name, PDT_DATETIME, &CIMProperty::stringValue, value);
}

ArgumentRead readStringListArgument(const CIMMethodParam& in, const std::string& name,
                                    std::vector<std::string>& values) {
  // Scalars and arrays share one accessor, so only the array type code stops a single string from
  // passing as a list.
  return readListArgument(in, name, PDT_STRING_ARRAY, &CIMProperty::stringValue, values);
}

ArgumentRead readUint32ListArgument(const CIMMethodParam& in, const std::string& name, std::vector<uint32_t>& values) {
  return readListArgument(in, name, PDT_UINT32_ARRAY, &CIMProperty::uint32Value, values);
}

bool acceptedTaskPriority(uint16_t priority) {
  // The value is unsigned, so this upper bound is the whole check: 2 is accepted, 3 is logged and
  // refused.
  if (priority <= kHighestTaskPriority) return true;
  KyvLogMsg(KYV_LOG_ERROR, "Priority %u is not a task priority", static_cast<unsigned>(priority));
  return false;
}

ACCESS_NAMESPACE_END
