#include "CIM_Providers/access/cache/DuplicateIndex.h"

#include <functional>

#include "CIM_Providers/access/cache/InstanceMatching.h"

ACCESS_NAMESPACE_BEGIN

namespace {

void mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

template <typename T>
void mixValues(size_t& seed, const CIMValue<T>& value) {
  mix(seed, value.m_data.size());
  for (const T& element : value.m_data) mix(seed, std::hash<T>()(element));
}

// Equal under CIMProperty::equals gives an equal hash. Values the hash does
// not read (references) are told apart by the comparison of the bucket.
size_t hashOf(const CIMProperty& property) {
  size_t seed = std::hash<std::string>()(property.m_name);
  mix(seed, property.m_type);
  switch (property.m_type) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: mixValues(seed, property.m_boolValue); break;
    case PDT_SINT8:
    case PDT_SINT8_ARRAY: mixValues(seed, property.m_sint8Value); break;
    case PDT_SINT16:
    case PDT_SINT16_ARRAY: mixValues(seed, property.m_sint16Value); break;
    case PDT_SINT32:
    case PDT_SINT32_ARRAY: mixValues(seed, property.m_sint32Value); break;
    case PDT_SINT64:
    case PDT_SINT64_ARRAY: mixValues(seed, property.m_sint64Value); break;
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: mixValues(seed, property.m_uint8Value); break;
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: mixValues(seed, property.m_uint16Value); break;
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: mixValues(seed, property.m_uint32Value); break;
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: mixValues(seed, property.m_uint64Value); break;
    case PDT_STRING:
    case PDT_STRING_ARRAY: mixValues(seed, property.m_stringValue); break;
    default: break;
  }
  return seed;
}

// The key-flag properties of an instance, the ones a duplicate must match.
std::vector<CIMProperty> flaggedKeys(const CIMInstance& instance) {
  std::vector<CIMProperty> keys = instance.getKeyPropertyList();
  std::vector<CIMProperty> flagged;
  flagged.reserve(keys.size());
  for (CIMProperty& key : keys)
    if (key.m_isKey) flagged.push_back(std::move(key));
  return flagged;
}

}  // namespace

bool DuplicateIndex::holds(std::vector<CIMInstance>& stored, const CIMInstance& candidate) {
  const std::vector<CIMProperty> keys = flaggedKeys(candidate);
  std::vector<std::string> names;
  names.reserve(keys.size());
  size_t hash = 0;
  for (const CIMProperty& key : keys) {
    names.push_back(key.m_name);
    mix(hash, hashOf(key));
  }
  Shape& shape = shapeFor(std::move(names), stored);
  const auto bucket = shape.positions.equal_range(hash);
  for (auto it = bucket.first; it != bucket.second; ++it)
    if (isDuplicateOf(stored[it->second], keys)) return true;
  return false;
}

void DuplicateIndex::appended(std::vector<CIMInstance>& stored) {
  if (stored.empty()) return;
  for (Shape& shape : m_shapes) take(shape, stored, stored.size() - 1);
}

DuplicateIndex::Shape& DuplicateIndex::shapeFor(std::vector<std::string> names, std::vector<CIMInstance>& stored) {
  for (Shape& shape : m_shapes)
    if (shape.names == names) return shape;
  m_shapes.push_back(Shape{std::move(names), {}});
  Shape& shape = m_shapes.back();
  for (size_t position = 0; position < stored.size(); ++position) take(shape, stored, position);
  return shape;
}

// A stored instance lacking one of the names as a key-flag property can
// duplicate no candidate of that shape and is left out.
void DuplicateIndex::take(Shape& shape, std::vector<CIMInstance>& stored, size_t position) {
  size_t hash = 0;
  for (const std::string& name : shape.names) {
    const CIMProperty* property = stored[position].getPropertyByName(name);
    if (property == nullptr || !property->m_isKey) return;
    mix(hash, hashOf(*property));
  }
  shape.positions.emplace(hash, position);
}

ACCESS_NAMESPACE_END
