// Framework values into CMPI objects made by the broker.
#include <functional>

#include "CIM_Providers/adapter/CMPIHelper.h"
#include "CIM_Providers/adapter/ClassDefaultRecord.h"
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/os/KyvOs.h"

// Turns framework properties, instances, object paths and method arguments into the broker's CMPI
// objects. Each value passes through one builder, which checks its type number against the column
// it is bound for, makes the CMPI value and supplies a release function where one is due. The
// callers hand the value to the broker, run that function and only then look at the status.
// Conversion is recursive: a reference inside a value builds another path, and an embedded
// instance builds another instance with its own path. A failure ends the whole conversion with an
// exception, while a scalar without a value is merely skipped.
CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;

namespace {

// Marked noreturn so that build can end in this call without returning a value.
[[noreturn]] void notSupported() { throw CIMException(fwf::CIM_ERR_NOT_SUPPORTED, std::string(" :: Not supported")); }

// Where a value goes: an object-path key, an instance property or an output
// argument. Each accepts its own set of types and releases its own objects.
enum class Column { Key, Property, Argument };

// A value ready for the broker, with the object to release once handed over.
struct BuiltValue {
  // A value and its type tag travel together; the tag tells the broker which member of the union
  // to read, so each branch of build must set both.
  CMPIValue value{};
  CMPIType type = CMPI_null;
  // Stays empty when there is nothing to release, as with a number or boolean. Callers must test
  // it first, since calling an empty std::function throws.
  std::function<void()> release;
};

// Works for the CMPI object types used here because each carries a function table `ft` with a
// `release` entry. Null is accepted, so error paths can pass whatever the broker returned, even
// when creation failed.
template <typename T>
void releaseObject(T* object) {
  if (object != nullptr && object->ft != nullptr && object->ft->release != nullptr) object->ft->release(object);
}

template <typename T>
const T* firstOf(const std::vector<T>& values) {
  // The pointer leads into the caller's vector, so it holds only while that vector lives and is
  // not changed. Null means the list is empty.
  return values.empty() ? nullptr : &values.front();
}

// Sets one element or scalar of a simple type.
template <typename T>
void assign(CMPIValue& value, CMPIType type, const T& v) {
  // The type tag, not T, picks the union member. The two must agree in width and sign, because the
  // cast would silently narrow a larger value.
  switch (type) {
    case CMPI_boolean:
      value.boolean = v ? 1 : 0;
      break;
    case CMPI_uint8:
      value.uint8 = static_cast<CMPIUint8>(v);
      break;
    case CMPI_uint16:
      value.uint16 = static_cast<CMPIUint16>(v);
      break;
    case CMPI_uint32:
      value.uint32 = static_cast<CMPIUint32>(v);
      break;
    case CMPI_uint64:
      value.uint64 = static_cast<CMPIUint64>(v);
      break;
    case CMPI_sint8:
      value.sint8 = static_cast<CMPISint8>(v);
      break;
    case CMPI_sint16:
      value.sint16 = static_cast<CMPISint16>(v);
      break;
    case CMPI_sint32:
      value.sint32 = static_cast<CMPISint32>(v);
      break;
    case CMPI_sint64:
      value.sint64 = static_cast<CMPISint64>(v);
      break;
    default:
      break;
  }
}

// Never hands back null: a failed creation ends in throwOperationFailed, so callers use the result
// unchecked.
CMPIString* newString(const CMPIBroker* broker, const std::string& text) {
  CMPIString* string = CMNewString(broker, text.c_str(), nullptr);
  if (string == nullptr) throwOperationFailed();
  return string;
}

CMPIDateTime* newDateTime(const CMPIBroker* broker, const std::string& text) {
  CMPIDateTime* dateTime = CMNewDateTimeFromChars(broker, text.c_str(), nullptr);
  if (dateTime == nullptr) throwOperationFailed();
  return dateTime;
}

CMPIArray* newArray(const CMPIBroker* broker, size_t count, CMPIType elementType) {
  CMPIArray* array = CMNewArray(broker, static_cast<CMPICount>(count), elementType, nullptr);
  // An array without a handle counts as a failure too, as the elements are set on it straight
  // afterwards.
  if (array == nullptr || array->hdl == nullptr) throwOperationFailed();
  return array;
}

// Closes the recursion for references: the nested path goes through the same public conversion as
// a top-level one, including its own keys.
CMPIObjectPath* newPath(const CIMObjectPath& path, const CMPIBroker* broker) {
  CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(path, broker);
  if (made == nullptr) throwOperationFailed();
  return made;
}

// Needs no null check of its own, since the conversion it calls throws rather than return null.
CMPIInstance* newInstance(const CIMInstance& instance, const CMPIBroker* broker, const char** propertyList) {
  return CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker, propertyList);
}

// A simple scalar or array of element type `type` from one value list.
template <typename T>
bool simple(BuiltValue& out, const std::vector<T>& values, CMPIType type, bool isArray, const CMPIBroker* broker) {
  // Scalars and arrays treat an empty list differently. A scalar with no first element reports
  // false and is left out, whereas an empty array is still sent, with zero elements.
  if (!isArray) {
    const T* first = firstOf(values);
    if (first == nullptr) return false;
    assign(out.value, type, *first);
    out.type = type;
    return true;
  }
  CMPIArray* array = newArray(broker, values.size(), type);
  for (size_t i = 0; i < values.size(); ++i) {
    CMPIValue element{};
    assign(element, type, values[i]);
    CMSetArrayElementAt(array, static_cast<CMPICount>(i), &element, type);
  }
  out.value.array = array;
  // The array tag is the element tag with the array bit added, so CMPI_uint32 becomes
  // CMPI_uint32A.
  out.type = static_cast<CMPIType>(type | CMPI_ARRAY);
  // The pointer is captured by value, so the function still works after this call has returned.
  out.release = [array] { releaseObject(array); };
  return true;
}

bool accepted(Column column, uint32_t pdt) {
  // Type numbers the switch in build can handle. Numbers such as 2 or 9 are refused for all three
  // columns. A type added to that switch must be admitted here as well.
  const bool listed = pdt == 0 || pdt == 1 || pdt == 4 || (pdt >= 10 && pdt <= 31);
  if (!listed) return false;
  switch (column) {
    case Column::Key:
      // Of the listed numbers this refuses 29, 30 and 31, so reference arrays and embedded
      // instances cannot be keys.
      return pdt <= 28;
    case Column::Property:
      // A single reference (28) or instance (30) may be a property, but arrays of them may not.
      return pdt != 29 && pdt != 31;
    case Column::Argument:
      // Arguments take a narrower set: the arrays admitted are 19, 23, 25, 29 and 31, while 4 and
      // arrays such as 11 or 21 are refused.
      switch (pdt) {
        case 0:
        case 10:
        case 12:
        case 14:
        case 16:
        case 18:
        case 19:
        case 20:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 28:
        case 29:
        case 30:
        case 31:
          return true;
        default:
          return false;
      }
  }
  return false;
}

// Builds the CMPI value of a property for one column. False when a scalar
// has no value to send (it is then left out).
bool build(const CIMProperty& property, Column column, const CMPIBroker* broker, const char** propertyList,
           BuiltValue& out) {
  const uint32_t pdt = property.getType();
  if (!accepted(column, pdt)) {
    // A refused key is reported as a failed operation, a refused property or argument as not
    // supported. Either way nothing is built.
    if (column == Column::Key) throwOperationFailed();
    if (column == Column::Argument) KyvLogMsg(KYV_LOG_DEBUG, "Unknown datattyppe %d", static_cast<int>(pdt));
    notSupported();
  }
  // Odd numbers are the arrays of the even number before them: 22 gives a single uint32, 23 gives
  // an array of uint32.
  const bool isArray = pdt != 4 && pdt != 30 && (pdt % 2) == 1;
  switch (pdt) {
    case 0:
    case 1: {
      const std::vector<bool>& bits = property.boolValue().m_data;
      // std::vector<bool> packs its bits and has no bool elements to point at, which firstOf
      // needs, so the bits are copied into ints first.
      std::vector<int> values(bits.begin(), bits.end());
      return simple(out, values, CMPI_boolean, isArray, broker);
    }
    case 10:
    case 11:
      return simple(out, property.sint16Value().m_data, CMPI_sint16, isArray, broker);
    case 12:
    case 13:
      return simple(out, property.sint32Value().m_data, CMPI_sint32, isArray, broker);
    case 14:
    case 15:
      return simple(out, property.sint64Value().m_data, CMPI_sint64, isArray, broker);
    case 16:
    case 17:
      return simple(out, property.sint8Value().m_data, CMPI_sint8, isArray, broker);
    case 20:
    case 21:
      return simple(out, property.uint16Value().m_data, CMPI_uint16, isArray, broker);
    case 22:
    case 23:
      if (column == Column::Argument && pdt == 23) KyvLogMsg(KYV_LOG_DEBUG, "Uint32Array received");
      return simple(out, property.uint32Value().m_data, CMPI_uint32, isArray, broker);
    case 24:
    case 25:
      return simple(out, property.uint64Value().m_data, CMPI_uint64, isArray, broker);
    case 26:
    case 27:
      return simple(out, property.uint8Value().m_data, CMPI_uint8, isArray, broker);
    case 4: {
      const std::vector<std::string>& values = property.stringValue().m_data;
      if (values.empty()) return false;
      // Date-times arrive as text in the string list, and only the first entry is used.
      CMPIDateTime* dateTime = newDateTime(broker, values.front());
      out.value.dateTime = dateTime;
      out.type = CMPI_dateTime;
      out.release = [dateTime] { releaseObject(dateTime); };
      return true;
    }
    case 18:
    case 19: {
      if (column == Column::Argument && pdt == 19) KyvLogMsg(KYV_LOG_DEBUG, "UintStringArray received");
      const std::vector<std::string>& values = property.stringValue().m_data;
      if (!isArray) {
        if (values.empty()) return false;
        CMPIString* string = newString(broker, values.front());
        out.value.string = string;
        out.type = CMPI_string;
        out.release = [string] { releaseObject(string); };
        return true;
      }
      CMPIArray* array = newArray(broker, values.size(), CMPI_string);
      for (size_t i = 0; i < values.size(); ++i) {
        CMPIValue element{};
        element.string = newString(broker, values[i]);
        CMSetArrayElementAt(array, static_cast<CMPICount>(i), &element, CMPI_string);
      }
      out.value.array = array;
      out.type = CMPI_stringA;
      out.release = [array] { releaseObject(array); };
      return true;
    }
    case 28:
    case 29: {
      const std::vector<CIMObjectPath>& values = property.objectPathValue().m_data;
      if (!isArray) {
        if (values.empty()) return false;
        CMPIObjectPath* path = newPath(values.front(), broker);
        out.value.ref = path;
        out.type = CMPI_ref;
        // A reference key is left to the broker's end-of-call clean-up.
        if (column != Column::Key) out.release = [path] { releaseObject(path); };
        return true;
      }
      // Reached for arguments only, because accepted refuses 29 in the other two columns.
      CMPIArray* array = newArray(broker, values.size(), CMPI_ref);
      for (size_t i = 0; i < values.size(); ++i) {
        CMPIValue element{};
        element.ref = newPath(values[i], broker);
        CMSetArrayElementAt(array, static_cast<CMPICount>(i), &element, CMPI_ref);
      }
      out.value.array = array;
      out.type = CMPI_refA;
      out.release = [array] { releaseObject(array); };
      return true;
    }
    case 30: {
      if (column == Column::Argument) KyvLogMsg(KYV_LOG_DEBUG, "Instance ");
      const std::vector<CIMInstance>& values = property.instanceValue().m_data;
      if (values.empty()) return false;
      // The property filter is passed down to an instance embedded in a property, so the same list
      // of names applies at each level. An instance sent as an argument goes out unfiltered.
      CMPIInstance* instance = newInstance(values.front(), broker, column == Column::Property ? propertyList : nullptr);
      out.value.inst = instance;
      out.type = CMPI_instance;
      out.release = [instance] { releaseObject(instance); };
      return true;
    }
    case 31: {
      KyvLogMsg(KYV_LOG_DEBUG, "Instance array");
      const std::vector<CIMInstance>& values = property.instanceValue().m_data;
      KyvLogMsg(KYV_LOG_DEBUG, "array %d ", static_cast<int>(values.size()));
      CMPIArray* array = newArray(broker, values.size(), CMPI_instance);
      KyvLogMsg(KYV_LOG_DEBUG, "Converting instance ");
      for (size_t i = 0; i < values.size(); ++i) {
        KyvLogMsg(KYV_LOG_DEBUG, "inserting");
        CMPIValue element{};
        // No filter is passed, as 31 is accepted for arguments only.
        element.inst = newInstance(values[i], broker, nullptr);
        CMSetArrayElementAt(array, static_cast<CMPICount>(i), &element, CMPI_instance);
      }
      out.value.array = array;
      out.type = CMPI_instanceA;
      out.release = [array] { releaseObject(array); };
      return true;
    }
    default:
      notSupported();
  }
}

}  // namespace

namespace {

// A broker path of the namespace, class and host with each key that has a
// value to send; `keyAt(i)` reads the i-th of `keyCount` keys in place.
template <typename KeyAt>
CMPIObjectPath* newObjectPath(const std::string& nameSpace, const std::string& className, const std::string& host,
                              size_t keyCount, KeyAt keyAt, const CMPIBroker* broker) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIObjectPath* made = CMNewObjectPath(broker, nameSpace.c_str(), className.c_str(), &status);
  // The status is tested before the null check so that an object returned along with an error is
  // still released.
  if (status.rc != CMPI_RC_OK) {
    releaseObject(made);
    throwOperationFailed();
  }
  if (made == nullptr) throwOperationFailed();
  status = CMSetHostname(made, host.c_str());
  // A host name that cannot be set is only logged; the path is still built and returned without
  // it.
  if (status.rc != CMPI_RC_OK)
    KyvLogMsg(KYV_LOG_INFO, "%s:Cannot set object path.", "FrameworkObjectPathToCMPIObjectPath");
  try {
    for (size_t i = 0; i < keyCount; ++i) {
      // Bound by reference to avoid copying each key, so `keyAt` must return a reference to
      // something that outlives this loop pass.
      const CIMProperty& key = keyAt(i);
      BuiltValue value;
      // A key without a value is left out of the path, and the remaining keys are still added.
      if (!build(key, Column::Key, broker, nullptr, value)) continue;
      status = CMAddKey(made, key.m_name.c_str(), &value.value, value.type);
      // Released before the status is checked, so a key the broker refuses does not leave its
      // value behind when the throw follows.
      if (value.release) value.release();
      if (status.rc != CMPI_RC_OK) {
        KyvLogMsg(KYV_LOG_DEBUG, "CMPIHelper::FrameworkObjectPathToCMPIObjectPath :- Exception caught");
        throwOperationFailed();
      }
    }
  } catch (const CIMException&) {
    // The half-built path belongs to this function until it is returned, so it is released before
    // the exception goes on to the caller.
    releaseObject(made);
    throw;
  }
  return made;
}

}  // namespace

// The caller owns the returned path and must release it or leave it to the broker's clean-up. The
// explicit reference return type on the lambda matters: without it each key would be copied.
CMPIObjectPath* CMPIHelper::FrameworkObjectPathToCMPIObjectPath(const CIMObjectPath& path, const CMPIBroker* broker) {
  const std::vector<CIMProperty>& keys = path.keys();
  return newObjectPath(path.getNameSpace(), path.getClassName(), path.getHostName(), keys.size(),
                       [&keys](size_t i) -> const CIMProperty& { return keys[i]; }, broker);
}

// The instance's path is built from its own key list, read in place, as
// getPath would make it.
CMPIInstance* CMPIHelper::FrameworkInstanceToCMPIInstance(const CIMInstance& instance, const CMPIBroker* broker,
                                                          const char** propertyList) {
  CMPIObjectPath* madePath = newObjectPath(
      instance.nameSpace(), instance.className(), instance.hostName(), instance.getKeyPropertyCount(),
      [&instance](size_t i) -> const CIMProperty& { return instance.keyPropertyAt(static_cast<uint32_t>(i)); },
      broker);
  if (madePath == nullptr || madePath->hdl == nullptr) throwOperationFailed();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIInstance* made = upCallNewInstance(broker, madePath, &status);
  if (status.rc != CMPI_RC_OK) {
    releaseObject(made);
    throwOperationFailed();
  }
  if (made == nullptr) throwOperationFailed();
  // The path was needed only to create the instance, so it is let go before any property is set.
  releaseObject(madePath);
  // What the object manager put in before the provider sets anything is the
  // class's defaults, which clients receive and hand back.
  if (!classDefaultsKnown(instance.nameSpace(), instance.className())) {
    // Must run before the filter and the property loop, or provider values would be recorded as
    // defaults. The path has an empty key list because the defaults belong to the class, not to
    // one instance.
    recordClassDefaults(made, CIMObjectPath(instance.hostName(), instance.nameSpace(), instance.className(), {}));
  }
  try {
    // Set ahead of the loop because the filter acts on later property settings. A null list means
    // no filter, so all properties are offered.
    if (propertyList != nullptr) CMSetPropertyFilter(made, propertyList, nullptr);
    for (const CIMProperty& property : instance.properties()) {
      BuiltValue value;
      if (!build(property, Column::Property, broker, propertyList, value)) continue;
      const std::string& name = property.m_name;
      status = CMSetProperty(made, name.c_str(), &value.value, value.type);
      if (value.release) value.release();
      if (status.rc != CMPI_RC_OK) {
        KyvLogMsg(KYV_LOG_INFO, "%s:Exception for the attribute %s due to Type MisMatch ->%d.",
                  "FrameworkInstanceToCMPIInstance", name.c_str(), static_cast<int>(status.rc));
        // One mismatched property fails the whole instance; the handler below releases it, and the
        // caller never sees a partly filled one.
        throwOperationFailed();
      }
    }
  } catch (const CIMException&) {
    releaseObject(made);
    throw;
  }
  return made;
}

// Returns true or throws, never false. Arguments added before a failure stay in `args`, which
// belongs to the caller and is not cleared here.
bool CMPIHelper::FrameworkArgumentsToCMPIArguments(CIMMethodParam& params, CMPIArgs* args, const CMPIBroker* broker) {
  const uint32_t count = params.getArgumentCount();
  for (uint32_t i = 0; i < count; ++i) {
    CIMProperty argument = params.getArgument(i);
    BuiltValue value;
    // An output scalar the provider left without a value is not added, so the caller finds no
    // argument of that name rather than a null one.
    if (!build(argument, Column::Argument, broker, nullptr, value)) continue;
    const std::string name = argument.getName();
    CMPIStatus status = CMAddArg(args, name.c_str(), &value.value, value.type);
    if (value.release) value.release();
    if (status.rc != CMPI_RC_OK) throwOperationFailed();
  }
  return true;
}

CIM_ADAPTER_NAMESPACE_END
