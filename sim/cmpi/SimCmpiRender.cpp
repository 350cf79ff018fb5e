// Text forms of CMPI values for test assertions.
#include <string>

#include "sim/cmpi/SimCmpiObjects.h"

namespace cmpisim {

namespace {

// T is named by the caller and Face is deduced from the argument. hdl is cast to SimObject before
// the downcast to T, so it must have been stored as a SimObject pointer. Nothing checks that the
// object really is a T: callers choose T from the type tag or the face's own type.
template <typename T, typename Face>
T* objectOf(const Face* face) {
  if (face == nullptr || face->hdl == nullptr) return nullptr;
  return static_cast<T*>(static_cast<SimObject*>(face->hdl));
}

}  // namespace

// The array bit is masked off before the switch and comes back as the suffix, so CMPI_uint16 |
// CMPI_ARRAY gives "uint16A".
std::string typeName(CMPIType type) {
  std::string suffix = (type & CMPI_ARRAY) != 0 ? "A" : "";
  switch (type & ~CMPI_ARRAY) {
    case CMPI_null:
      return "null" + suffix;
    case CMPI_boolean:
      return "boolean" + suffix;
    case CMPI_char16:
      return "char16" + suffix;
    case CMPI_real32:
      return "real32" + suffix;
    case CMPI_real64:
      return "real64" + suffix;
    case CMPI_uint8:
      return "uint8" + suffix;
    case CMPI_uint16:
      return "uint16" + suffix;
    case CMPI_uint32:
      return "uint32" + suffix;
    case CMPI_uint64:
      return "uint64" + suffix;
    case CMPI_sint8:
      return "sint8" + suffix;
    case CMPI_sint16:
      return "sint16" + suffix;
    case CMPI_sint32:
      return "sint32" + suffix;
    case CMPI_sint64:
      return "sint64" + suffix;
    case CMPI_instance:
      return "instance" + suffix;
    case CMPI_ref:
      return "ref" + suffix;
    case CMPI_string:
      return "string" + suffix;
    case CMPI_chars:
      return "chars" + suffix;
    case CMPI_dateTime:
      return "dateTime" + suffix;
    default:
      // Prints the unmasked number, array bit included, which is why no suffix is added here.
      return "type" + std::to_string(type);
  }
}

// The state is tested before the value, so a null or missing entry is rendered without reading the
// union. Arrays, references and instances recurse through renderNamed and back to here.
std::string renderData(const CMPIData& data) {
  if (data.state == CMPI_nullValue || data.state == CMPI_notFound) return "null";
  const CMPIValue& v = data.value;
  if ((data.type & CMPI_ARRAY) != 0) {
    auto* array = objectOf<SimArray>(v.array);
    if (array == nullptr) return "<no array>";
    std::string out = "[";
    // Elements are rendered by their own type and state, so a null among uint16 values gives
    // "[1,null,3]"; an empty array gives "[]".
    for (size_t i = 0; i < array->elements.size(); ++i) {
      if (i != 0) out += ",";
      out += renderData(array->elements[i]);
    }
    return out + "]";
  }
  switch (data.type) {
    case CMPI_boolean:
      return v.boolean != 0 ? "true" : "false";
    case CMPI_char16:
      // Gives the character's code, not the character: 'A' becomes 65.
      return std::to_string(v.char16);
    case CMPI_real32:
      // std::to_string writes six decimals, so 1.5 becomes "1.500000" and smaller differences do
      // not show in the text.
      return std::to_string(v.real32);
    case CMPI_real64:
      return std::to_string(v.real64);
    case CMPI_uint8:
      return std::to_string(v.uint8);
    case CMPI_uint16:
      return std::to_string(v.uint16);
    case CMPI_uint32:
      return std::to_string(v.uint32);
    case CMPI_uint64:
      return std::to_string(v.uint64);
    case CMPI_sint8:
      return std::to_string(v.sint8);
    case CMPI_sint16:
      return std::to_string(v.sint16);
    case CMPI_sint32:
      return std::to_string(v.sint32);
    case CMPI_sint64:
      return std::to_string(v.sint64);
    case CMPI_string: {
      auto* s = objectOf<SimString>(v.string);
      // The added quotes keep a string holding the word null apart from a null value. The text
      // itself is not escaped.
      return s == nullptr ? "<no string>" : "\"" + s->text + "\"";
    }
    case CMPI_dateTime: {
      auto* dt = objectOf<SimDateTime>(v.dateTime);
      return dt == nullptr ? "<no datetime>" : "dt(" + dt->text + ")";
    }
    case CMPI_ref:
      return renderPath(v.ref);
    case CMPI_instance:
      return renderInstance(v.inst);
    default:
      return "?";
  }
}

// Keeps the list's order, so two lists with the same entries in another order render differently.
// A uint16 Id of 5 followed by a string Name of x gives Id:uint16=5,Name:string="x".
std::string renderNamed(const std::vector<SimNamedData>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i != 0) out += ",";
    out += list[i].name + ":" + typeName(list[i].data.type) + "=" + renderData(list[i].data);
  }
  return out;
}

std::string renderPath(const CMPIObjectPath* face) {
  auto* path = objectOf<SimObjectPath>(face);
  if (path == nullptr) return "<no path>";
  std::string out = "//" + path->host + "/" + path->nameSpace + ":" + path->className;
  // The dot appears only with keys, so a path without them ends at its class name.
  if (!path->keys.empty()) out += "." + renderNamed(path->keys);
  return out;
}

std::string renderInstance(const CMPIInstance* face) {
  auto* instance = objectOf<SimInstance>(face);
  if (instance == nullptr) return "<no instance>";
  // The instance must hold a path, because path is dereferenced here before renderPath can test
  // its argument. Without properties the braces stay, as "{}".
  return renderPath(&instance->path->face) + "{" + renderNamed(instance->properties) + "}";
}

}  // namespace cmpisim
