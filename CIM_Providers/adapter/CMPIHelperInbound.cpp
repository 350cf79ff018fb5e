// CMPI objects into the framework's value types.
#include <cstring>
#include <optional>

#include "CIM_Providers/adapter/CMPIHelper.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;
using fwf::CIMValue;
using fwf::Primitive_DataType;

void throwOperationFailed() { throw CIMException(fwf::CIM_ERR_FAILED, std::string(" :: Operation Failed")); }

namespace {

// The tiering provider's methods take uint64 arrays of sizes: its build of
// this layer accepts them, the RAID provider's refuses them as not supported.
// A uint8 is taken by both: the tiering methods' counts and levels, and the
// RAID controller's global write-cache policy and link rate, which no client
// could set if their one argument were refused.
#if defined(CIM_ADAPTER_TIERING_ARGUMENT_TYPES)
constexpr bool kTieringArgumentTypes = true;
#else
constexpr bool kTieringArgumentTypes = false;
#endif

bool failedStatus(const CMPIStatus& status) { return status.rc != CMPI_RC_OK; }

// The text of a string object. Object managers answer CMGetCharsPtr by the
// pointer it returns and may leave the status unwritten, so only a null text
// counts as a failure; a missing object or text is a broker fault the
// conversion reports rather than dereferences.
std::string textOf(const CMPIString* string) {
  if (string == nullptr || string->hdl == nullptr) throwOperationFailed();
  const char* text = CMGetCharsPtr(string, nullptr);
  if (text == nullptr) throwOperationFailed();
  return text;
}

// The text of a string object, or false when it cannot be read.
bool readText(const CMPIString* string, std::string& out) {
  if (string == nullptr || string->hdl == nullptr) return false;
  const char* text = CMGetCharsPtr(string, nullptr);
  if (text == nullptr) return false;
  out = text;
  return true;
}

// The CIM datetime text of a date-time object; a failing status throws
// before the text is used.
std::string dateTimeText(const CMPIDateTime* dateTime) {
  if (dateTime == nullptr || dateTime->hdl == nullptr) throwOperationFailed();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIString* string = CMGetStringFormat(dateTime, &status);
  if (failedStatus(status)) throwOperationFailed();
  return textOf(string);
}

// A nested path with its keys; any failure inside becomes 1.
CIMObjectPath nestedPath(const CMPIObjectPath* reference, bool withKeys) {
  CIMObjectPath path;
  try {
    if (reference == nullptr || reference->hdl == nullptr) throwOperationFailed();
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(reference, withKeys, path);
  } catch (const CIMException&) {
    throwOperationFailed();
  }
  return path;
}

template <typename T>
CIMProperty scalar(const std::string& name, const T& value, bool isKey, Primitive_DataType type, bool isNull = false) {
  return CIMProperty(name, CIMValue<T>(value, false, isNull), isKey, type, false);
}

}  // namespace

uint32_t CMPIHelper::ConvertFrameWorkErrorCodeToCmpiErrorCode(uint32_t code) {
  return code >= 2 && code <= 18 ? code : 1;
}

void CMPIHelper::CMPIObjectPathToFrameworkObjectPath(const CMPIObjectPath* source, bool withKeys,
                                                     CIMObjectPath& target) {
  if (source == nullptr || source->hdl == nullptr) throwOperationFailed();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIString* nameSpace = CMGetNameSpace(source, &status);
  if (failedStatus(status)) throw CIMException(fwf::CIM_ERR_INVALID_NAMESPACE, std::string(" :: Invalid namespace"));
  if (nameSpace == nullptr || nameSpace->hdl == nullptr) throwOperationFailed();
  const char* nameSpaceText = CMGetCharsPtr(nameSpace, nullptr);
  CMPIString* className = CMGetClassName(source, &status);
  if (failedStatus(status)) throw CIMException(fwf::CIM_ERR_INVALID_CLASS, std::string(" :: Invalid class"));
  if (className == nullptr || className->hdl == nullptr) throwOperationFailed();
  const char* classNameText = CMGetCharsPtr(className, nullptr);

  char host[256];
  std::memset(host, 0, sizeof(host));
  if (KyvGetHostName(host, sizeof(host)) != 0) throwOperationFailed();
  host[sizeof(host) - 1] = '\0';
  target.setHost(host);
  if (nameSpaceText == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "CMPIHelper::CMPIObjectPathToFrameworkObjectPath() - NameSpace is NULL");
    return;
  }
  target.setNameSpace(nameSpaceText);
  if (classNameText == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "CMPIHelper::CMPIObjectPathToFrameworkObjectPath() - ClassName is NULL");
    return;
  }
  target.setClassName(classNameText);
  CMRelease(nameSpace);
  CMRelease(className);
  if (withKeys && !setKeys(source, target)) throwOperationFailed();
}

namespace {

// Object managers hand keys over as good values or as key values; any other
// state (null, not found, combined bits) is a key left unset.
bool isSetKey(const CMPIData& data) { return data.state == CMPI_goodValue || data.state == CMPI_keyValue; }

// A signed 64-bit key as the framework holds it.
CIMProperty sint64Key(const std::string& name, long long value) {
  CIMProperty key(name, CIMValue<unsigned long long>(), true, fwf::PDT_SINT64, false);
  key.mutableSint64Value() = CIMValue<long long>(value, false, false);
  return key;
}

// One key as a framework key binding; false for a key of a type that has no
// binding or whose text cannot be read. Numbers keep the width they arrived
// in: the class's own comparison decides which values are equal.
bool convertKey(const std::string& name, const CMPIData& data, std::vector<CIMProperty>& keys) {
  const CMPIValue& v = data.value;
  switch (data.type) {
    case CMPI_boolean:
      keys.push_back(scalar<bool>(name, v.boolean != 0, true, fwf::PDT_BOOLEAN));
      return true;
    case CMPI_uint8:
      keys.push_back(scalar<unsigned char>(name, v.uint8, true, fwf::PDT_UINT8));
      return true;
    case CMPI_uint16:
      keys.push_back(scalar<unsigned short>(name, v.uint16, true, fwf::PDT_UINT16));
      return true;
    case CMPI_uint32:
      keys.push_back(scalar<unsigned int>(name, v.uint32, true, fwf::PDT_UINT32));
      return true;
    case CMPI_uint64:
      keys.push_back(scalar<unsigned long long>(name, v.uint64, true, fwf::PDT_UINT64));
      return true;
    case CMPI_sint8:
      keys.push_back(scalar<signed char>(name, v.sint8, true, fwf::PDT_SINT8));
      return true;
    case CMPI_sint16:
      keys.push_back(scalar<short>(name, v.sint16, true, fwf::PDT_SINT16));
      return true;
    case CMPI_sint32:
      keys.push_back(scalar<int>(name, v.sint32, true, fwf::PDT_SINT32));
      return true;
    case CMPI_sint64:
      keys.push_back(sint64Key(name, v.sint64));
      return true;
    case CMPI_ref:
      keys.push_back(scalar<CIMObjectPath>(name, nestedPath(v.ref, true), true, fwf::PDT_REFERENCE));
      return true;
    case CMPI_string: {
      std::string text;
      if (!readText(v.string, text)) return false;
      keys.push_back(scalar<std::string>(name, text, true, fwf::PDT_STRING));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// A key that is unset or cannot be read is left out: one object manager
// hands over every key of the class, unset ones included, and the request
// goes on with the keys it has.
bool CMPIHelper::setKeys(const CMPIObjectPath* source, CIMObjectPath& target) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPICount count = CMGetKeyCount(source, &status);
  if (failedStatus(status)) throwOperationFailed();
  std::vector<CIMProperty> keys;
  for (CMPICount i = 0; i < count; ++i) {
    CMPIString* nameString = nullptr;
    status = CMPIStatus{CMPI_RC_OK, nullptr};
    CMPIData data = CMGetKeyAt(source, i, &nameString, &status);
    if (failedStatus(status) || !isSetKey(data)) continue;
    std::string name;
    if (!readText(nameString, name)) continue;
    convertKey(name, data, keys);
  }
  target.setKeyBindings(keys);
  return true;
}

bool CMPIHelper::CMPIInstanceToFrameworkInstance(const CMPIInstance* source, CIMObjectPath& path, CIMInstance& target) {
  target.setPath(path);
  if (!setProps(source, target)) throwOperationFailed();
  return true;
}

bool CMPIHelper::setProps(const CMPIInstance* source, CIMInstance& target) {
  if (source == nullptr || source->hdl == nullptr) throwOperationFailed();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPICount count = CMGetPropertyCount(source, &status);
  if (failedStatus(status)) throwOperationFailed();
  std::vector<CIMProperty> properties;
  for (CMPICount i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    CMPIData data = CMGetPropertyAt(source, i, &name, &status);
    if (failedStatus(status)) throwOperationFailed();
    if (data.state != CMPI_goodValue) continue;
    const CMPIValue& v = data.value;
    switch (data.type) {
      case CMPI_boolean:
        properties.push_back(scalar<bool>(textOf(name), v.boolean != 0, false, fwf::PDT_BOOLEAN));
        break;
      case CMPI_uint8:
        properties.push_back(scalar<unsigned char>(textOf(name), v.uint8, false, fwf::PDT_UINT8));
        break;
      case CMPI_uint16:
        properties.push_back(scalar<unsigned short>(textOf(name), v.uint16, false, fwf::PDT_UINT16));
        break;
      case CMPI_uint32:
        properties.push_back(scalar<unsigned int>(textOf(name), v.uint32, false, fwf::PDT_UINT32));
        break;
      case CMPI_uint64:
        properties.push_back(scalar<unsigned long long>(textOf(name), v.uint64, false, fwf::PDT_UINT64));
        break;
      case CMPI_ref:
        properties.push_back(scalar<CIMObjectPath>(textOf(name), nestedPath(v.ref, false), false, fwf::PDT_REFERENCE));
        break;
      case CMPI_string:
        properties.push_back(scalar<std::string>(textOf(name), textOf(v.string), false, fwf::PDT_STRING));
        break;
      case CMPI_dateTime:
        properties.push_back(scalar<std::string>(textOf(name), dateTimeText(v.dateTime), false, fwf::PDT_DATETIME));
        break;
      default:
        break;
    }
  }
  for (const CIMProperty& property : properties) target.addProperty(property);
  return true;
}

namespace {

// The elements of an array argument, each through the member of the
// declared element type; a failing status is remembered in `failed`.
const CMPIArray* arrayOf(const CMPIData& data) {
  const CMPIArray* array = data.value.array;
  if (array == nullptr || array->hdl == nullptr) throwOperationFailed();
  return array;
}

template <typename T, typename Read>
std::vector<T> elements(const CMPIArray* array, bool& failed, Read read) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPICount count = CMGetArrayCount(array, &status);
  if (failedStatus(status)) {
    failed = true;
    return {};
  }
  std::vector<T> out;
  for (CMPICount j = 0; j < count; ++j) {
    CMPIData element = CMGetArrayElementAt(array, j, &status);
    if (failedStatus(status)) failed = true;
    out.push_back(read(element));
  }
  return out;
}

template <typename T>
CIMProperty arrayArgument(const std::string& name, const CMPIData& data, bool isNull, Primitive_DataType type,
                          bool& failed, T (*read)(const CMPIData&, bool&)) {
  if (isNull) return CIMProperty(name, CIMValue<T>(T(), true, true), false, type, false);
  std::vector<T> values =
      elements<T>(arrayOf(data), failed, [&failed, read](const CMPIData& element) { return read(element, failed); });
  return CIMProperty(name, CIMValue<T>(values, true, false), false, type, false);
}

unsigned char readUint8(const CMPIData& d, bool&) { return d.value.uint8; }
unsigned int readUint32(const CMPIData& d, bool&) { return d.value.uint32; }
unsigned long long readUint64(const CMPIData& d, bool&) { return d.value.uint64; }
signed char readSint8(const CMPIData& d, bool&) { return d.value.sint8; }
std::string readString(const CMPIData& d, bool& failed) {
  // An element of another type holds no string object: the array is not
  // what its type says, and nothing of it is read.
  if (d.type != CMPI_string && d.type != CMPI_null) {
    failed = true;
    return std::string();
  }
  // An element without a string object counts as the empty string.
  if (d.value.string == nullptr || d.value.string->hdl == nullptr) return std::string();
  return textOf(d.value.string);
}

unsigned short readUint16(const CMPIData& d, bool&) { return d.value.uint16; }
bool readBoolean(const CMPIData& d, bool&) { return d.value.boolean != 0; }
short readSint16(const CMPIData& d, bool&) { return d.value.sint16; }
int readSint32(const CMPIData& d, bool&) { return d.value.sint32; }

// An array property's elements; false for an element type not read.
bool arrayProperty(const std::string& name, const CMPIData& data, bool& failed, CIMProperty& out) {
  const auto read = [&](auto reader, Primitive_DataType type) {
    out = arrayArgument(name, data, false, type, failed, reader);
    return true;
  };
  switch (data.type) {
    case CMPI_booleanA: return read(readBoolean, fwf::PDT_BOOLEAN_ARRAY);
    case CMPI_uint8A: return read(readUint8, fwf::PDT_UINT8_ARRAY);
    case CMPI_uint16A: return read(readUint16, fwf::PDT_UINT16_ARRAY);
    case CMPI_uint32A: return read(readUint32, fwf::PDT_UINT32_ARRAY);
    case CMPI_uint64A: return read(readUint64, fwf::PDT_UINT64_ARRAY);
    case CMPI_sint8A: return read(readSint8, fwf::PDT_SINT8_ARRAY);
    case CMPI_sint16A: return read(readSint16, fwf::PDT_SINT16_ARRAY);
    case CMPI_sint32A: return read(readSint32, fwf::PDT_SINT32_ARRAY);
    case CMPI_stringA: return read(readString, fwf::PDT_STRING_ARRAY);
    default: return false;
  }
}

// The flags of the member that carries an argument of this CMPI type.
template <typename T>
void setFlags(fwf::CIMValue<T>& value, bool isArray, bool isNull) {
  value.m_isArray = isArray ? 1 : 0;
  value.m_isNull = isNull;
}

void setArgumentFlags(CIMProperty& argument, CMPIType type, bool isArray, bool isNull) {
  switch (type) {
    case CMPI_boolean:
      return setFlags(argument.mutableBoolValue(), isArray, isNull);
    case CMPI_uint16:
      return setFlags(argument.mutableUint16Value(), isArray, isNull);
    case CMPI_uint32:
    case CMPI_uint32A:
      return setFlags(argument.mutableUint32Value(), isArray, isNull);
    case CMPI_uint64:
      return setFlags(argument.mutableUint64Value(), isArray, isNull);
    case CMPI_string:
    case CMPI_dateTime:
    case CMPI_stringA:
      return setFlags(argument.mutableStringValue(), isArray, isNull);
    case CMPI_ref:
    case CMPI_refA:
      return setFlags(argument.mutableObjectPathValue(), isArray, isNull);
    case CMPI_uint8:
    case CMPI_uint8A:
      return setFlags(argument.mutableUint8Value(), isArray, isNull);
    case CMPI_uint64A:
      return setFlags(argument.mutableUint64Value(), isArray, isNull);
    case CMPI_sint8A:
      return setFlags(argument.mutableSint8Value(), isArray, isNull);
    default:
      return;
  }
}

// The CIM type word of a CMPI type, for a refusal's text.
std::string cmpiTypeWord(CMPIType type) {
  const char* word = "another type";
  switch (static_cast<CMPIType>(type & ~CMPI_ARRAY)) {
    case CMPI_boolean: word = "boolean"; break;
    case CMPI_char16: word = "char16"; break;
    case CMPI_real32: word = "real32"; break;
    case CMPI_real64: word = "real64"; break;
    case CMPI_uint8: word = "uint8"; break;
    case CMPI_uint16: word = "uint16"; break;
    case CMPI_uint32: word = "uint32"; break;
    case CMPI_uint64: word = "uint64"; break;
    case CMPI_sint8: word = "sint8"; break;
    case CMPI_sint16: word = "sint16"; break;
    case CMPI_sint32: word = "sint32"; break;
    case CMPI_sint64: word = "sint64"; break;
    case CMPI_instance: word = "instance"; break;
    case CMPI_ref: word = "reference"; break;
    case CMPI_string: word = "string"; break;
    case CMPI_dateTime: word = "datetime"; break;
    default: break;
  }
  return std::string(word) + ((type & CMPI_ARRAY) != 0 ? "[]" : "");
}

// An argument of a type no method of the provider takes is of another type
// than its method's: refused as an object manager that checks the
// declaration refuses it, naming the argument.
[[noreturn]] void refuseUnreadArgumentType(const CMPIString* name, CMPIType type) {
  throw CIMException(fwf::CIM_ERR_TYPE_MISMATCH, "The argument %s is %s, a type no method takes",
                     textOf(name).c_str(), cmpiTypeWord(type).c_str());
}

// A number array argument with an element without a value: that element
// would read as 0, a value the caller never gave (a list of logical drives to
// delete would name drive 0), so the argument is refused. A failing read
// fails the conversion, as it does when the elements are read.
void refuseElementsWithoutValue(const std::string& name, const CMPIData& data, bool isNull) {
  if (isNull) return;
  const CMPIArray* array = arrayOf(data);
  CMPIStatus status{CMPI_RC_OK, nullptr};
  const CMPICount count = CMGetArrayCount(array, &status);
  if (failedStatus(status)) throwOperationFailed();
  for (CMPICount j = 0; j < count; ++j) {
    const CMPIData element = CMGetArrayElementAt(array, j, &status);
    if (failedStatus(status)) throwOperationFailed();
    if ((element.state & CMPI_nullValue) != 0) {
      throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "The argument %s has an element without a value",
                         name.c_str());
    }
  }
}

// What the flags of an appended argument must say.
struct ArgumentFlags {
  std::string name;
  CMPIType type;
  bool isNull;
};

// The list holds copies, and a property copy (on appending, and whenever the
// list grows) keeps the array flag only for some value types: the flags are
// set on the stored arguments once the list is complete. Argument names are
// unique within a CMPI argument list.
void markArguments(CIMMethodParam& target, const std::vector<ArgumentFlags>& added) {
  for (const ArgumentFlags& argument : added) {
    if (CIMProperty* stored = target.getArgumentByName(argument.name)) {
      setArgumentFlags(*stored, argument.type, (argument.type & CMPI_ARRAY) != 0, argument.isNull);
    }
  }
}

void appendArguments(const CMPIArgs* source, CIMMethodParam& target, std::vector<ArgumentFlags>& added) {
  if (source == nullptr || source->hdl == nullptr) throwOperationFailed();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPICount count = CMGetArgCount(source, &status);
  if (failedStatus(status)) throwOperationFailed();
  CIMObjectPath scratch;
  for (CMPICount i = 0; i < count; ++i) {
    CMPIString* nameString = nullptr;
    CMPIData data = CMGetArgAt(source, i, &nameString, &status);
    if (failedStatus(status)) throwOperationFailed();
    switch (data.type) {
      case CMPI_boolean:
      case CMPI_uint16:
      case CMPI_uint32:
      case CMPI_uint64:
      case CMPI_string:
      case CMPI_dateTime:
      case CMPI_ref:
      case CMPI_uint8:
      case CMPI_uint8A:
      case CMPI_uint32A:
      case CMPI_sint8A:
      case CMPI_refA:
      case CMPI_stringA:
        break;
      case CMPI_uint64A:
        if (kTieringArgumentTypes) break;
        refuseUnreadArgumentType(nameString, data.type);
      default:
        refuseUnreadArgumentType(nameString, data.type);
    }
    const bool isNull = data.state == CMPI_nullValue;
    bool failed = false;
    const std::string name = textOf(nameString);
    // Names compare without regard to case: one given twice leaves its
    // value open.
    for (const ArgumentFlags& earlier : added) {
      if (fwf::CommonFunctions::sameName(earlier.name, name)) {
        throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "The argument %s is given twice", name.c_str());
      }
    }
    const CMPIValue& v = data.value;
    auto build = [&]() -> CIMProperty {
      switch (data.type) {
        case CMPI_boolean:
          return scalar<bool>(name, isNull ? false : v.boolean != 0, false, fwf::PDT_BOOLEAN, isNull);
        case CMPI_uint8:
          return scalar<unsigned char>(name, isNull ? 0 : v.uint8, false, fwf::PDT_UINT8, isNull);
        case CMPI_uint16:
          return scalar<unsigned short>(name, isNull ? 0 : v.uint16, false, fwf::PDT_UINT16, isNull);
        case CMPI_uint32:
          return scalar<unsigned int>(name, isNull ? 0 : v.uint32, false, fwf::PDT_UINT32, isNull);
        case CMPI_uint64:
          return scalar<unsigned long long>(name, isNull ? 0 : v.uint64, false, fwf::PDT_UINT64, isNull);
        case CMPI_string: {
          std::string text;
          if (!isNull) text = textOf(v.string);
          return scalar<std::string>(name, text, false, fwf::PDT_STRING, isNull);
        }
        case CMPI_dateTime:
          return scalar<std::string>(name, isNull ? std::string() : dateTimeText(v.dateTime), false, fwf::PDT_DATETIME,
                                     isNull);
        case CMPI_ref:
          scratch.clearObjectPath();
          if (v.ref != nullptr) scratch = nestedPath(v.ref, true);
          return scalar<CIMObjectPath>(name, scratch, false, fwf::PDT_REFERENCE, isNull);
        case CMPI_uint8A:
          refuseElementsWithoutValue(name, data, isNull);
          return arrayArgument<unsigned char>(name, data, isNull, fwf::PDT_UINT8_ARRAY, failed, readUint8);
        case CMPI_uint32A:
          refuseElementsWithoutValue(name, data, isNull);
          return arrayArgument<unsigned int>(name, data, isNull, fwf::PDT_UINT32_ARRAY, failed, readUint32);
        case CMPI_uint64A:
          refuseElementsWithoutValue(name, data, isNull);
          return arrayArgument<unsigned long long>(name, data, isNull, fwf::PDT_UINT64_ARRAY, failed, readUint64);
        case CMPI_sint8A:
          refuseElementsWithoutValue(name, data, isNull);
          return arrayArgument<signed char>(name, data, isNull, fwf::PDT_SINT8_ARRAY, failed, readSint8);
        case CMPI_stringA:
          return arrayArgument<std::string>(name, data, isNull, fwf::PDT_STRING_ARRAY, failed, readString);
        case CMPI_refA: {
          std::vector<CIMObjectPath> paths;
          if (v.array != nullptr) {
            paths = elements<CIMObjectPath>(arrayOf(data), failed, [&scratch](const CMPIData& element) {
              scratch.clearObjectPath();
              if (element.value.ref == nullptr) return CIMObjectPath();
              scratch = nestedPath(element.value.ref, true);
              return scratch;
            });
          }
          return CIMProperty(name, CIMValue<CIMObjectPath>(paths, true, isNull), false, fwf::PDT_REFERENCE_ARRAY,
                             false);
        }
        default:
          return CIMProperty();
      }
    };
    target.addArgument(build());
    added.push_back({name, data.type, isNull});
    if (failed) throwOperationFailed();
  }
}

}  // namespace

void CMPIHelper::CMPIArgsToFrameWorkMethodParam(const CMPIArgs* source, CIMMethodParam& target) {
  std::vector<ArgumentFlags> added;
  try {
    appendArguments(source, target, added);
  } catch (...) {
    markArguments(target, added);
    throw;
  }
  markArguments(target, added);
}

namespace {

// Calls visit(name, data) for each property of an instance the object
// manager gives; a property it cannot hand over fails the conversion.
template <class Visit>
void forEachProperty(const CMPIInstance* source, Visit visit) {
  if (source == nullptr || source->hdl == nullptr) throwOperationFailed();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  const CMPICount count = CMGetPropertyCount(source, &status);
  if (failedStatus(status)) throwOperationFailed();
  for (CMPICount i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    const CMPIData data = CMGetPropertyAt(source, i, &name, &status);
    if (failedStatus(status)) throwOperationFailed();
    visit(name, data);
  }
}

}  // namespace

void CMPIHelper::nullAndArrayProperties(const CMPIInstance* source, std::vector<std::string>& nullNames,
                                        std::vector<CIMProperty>& arrays, std::vector<CIMProperty>& references) {
  forEachProperty(source, [&](const CMPIString* name, const CMPIData& data) {
    if (data.state == CMPI_nullValue) {
      nullNames.push_back(textOf(name));
      return;
    }
    if (data.state == CMPI_goodValue && data.type == CMPI_ref) {
      references.push_back(scalar<CIMObjectPath>(textOf(name), nestedPath(data.value.ref, true), false,
                                                 fwf::PDT_REFERENCE));
      return;
    }
    if (data.state != CMPI_goodValue || (data.type & CMPI_ARRAY) == 0) return;
    bool failed = false;
    CIMProperty array;
    if (arrayProperty(textOf(name), data, failed, array)) arrays.push_back(array);
    if (failed) throwOperationFailed();
  });
}

namespace {

// The framework's number for a CMPI value type; none for the types it has no
// number for (char16, the reals, embedded objects and their arrays).
std::optional<Primitive_DataType> frameworkType(CMPIType type) {
  const bool isArray = (type & CMPI_ARRAY) != 0;
  const auto pick = [isArray](Primitive_DataType scalar) {
    return static_cast<Primitive_DataType>(scalar + (isArray ? 1 : 0));
  };
  switch (static_cast<CMPIType>(type & ~CMPI_ARRAY)) {
    case CMPI_boolean: return pick(fwf::PDT_BOOLEAN);
    case CMPI_uint8: return pick(fwf::PDT_UINT8);
    case CMPI_uint16: return pick(fwf::PDT_UINT16);
    case CMPI_uint32: return pick(fwf::PDT_UINT32);
    case CMPI_uint64: return pick(fwf::PDT_UINT64);
    case CMPI_sint8: return pick(fwf::PDT_SINT8);
    case CMPI_sint16: return pick(fwf::PDT_SINT16);
    case CMPI_sint32: return pick(fwf::PDT_SINT32);
    case CMPI_sint64: return pick(fwf::PDT_SINT64);
    case CMPI_string: return pick(fwf::PDT_STRING);
    case CMPI_ref: return pick(fwf::PDT_REFERENCE);
    case CMPI_dateTime: return isArray ? std::nullopt : std::optional<Primitive_DataType>(fwf::PDT_DATETIME);
    default: return std::nullopt;
  }
}

}  // namespace

void CMPIHelper::givenValueTypes(const CMPIInstance* source, std::vector<GivenValue>& given) {
  forEachProperty(source, [&](const CMPIString* name, const CMPIData& data) {
    if (data.state == CMPI_goodValue) given.push_back({textOf(name), frameworkType(data.type)});
  });
}

bool CMPIHelper::ConvertChartoStringVector(const char** list, std::vector<std::string>& target) {
  for (const char** entry = list; entry != nullptr && *entry != nullptr; ++entry) target.emplace_back(*entry);
  return true;
}

CIM_ADAPTER_NAMESPACE_END
