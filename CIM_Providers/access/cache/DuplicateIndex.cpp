/*
 * Finds duplicates by hashing the key-flag properties of a candidate and comparing it with the
 * stored instances that share the hash. The lookup picks the shape for the candidate's key names,
 * building it from the stored list on first use, and then reads one bucket. A newly stored
 * instance has to be reported after its append, so that the shapes known so far take it in. Both
 * sides mix the properties in the order of the shape's names, which is what makes their hashes
 * comparable.
 */
#include "CIM_Providers/access/cache/DuplicateIndex.h"

#include <functional>


ACCESS_NAMESPACE_BEGIN

namespace {

// The old seed is shifted into the result, so the order of mixing counts: the same keys mixed in
// another order generally give another hash.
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
  // The raw type goes in, so a scalar and a one-element array normally hash apart although they
  // share a case below.
  mix(seed, property.m_type);
  switch (property.m_type) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: mixValues(seed, property.boolValue()); break;
    case PDT_SINT8:
    case PDT_SINT8_ARRAY: mixValues(seed, property.sint8Value()); break;
    case PDT_SINT16:
    case PDT_SINT16_ARRAY: mixValues(seed, property.sint16Value()); break;
    case PDT_SINT32:
    case PDT_SINT32_ARRAY: mixValues(seed, property.sint32Value()); break;
    case PDT_SINT64:
    case PDT_SINT64_ARRAY: mixValues(seed, property.sint64Value()); break;
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: mixValues(seed, property.uint8Value()); break;
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: mixValues(seed, property.uint16Value()); break;
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: mixValues(seed, property.uint32Value()); break;
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: mixValues(seed, property.uint64Value()); break;
    case PDT_STRING:
    case PDT_STRING_ARRAY: mixValues(seed, property.stringValue()); break;
    default: break;
  }
  return seed;
}

// The key-flag properties of an instance, the ones a duplicate must match.
std::vector<const CIMProperty*> flaggedKeys(const CIMInstance& instance) {
  std::vector<const CIMProperty*> flagged;
  const uint32_t count = instance.getKeyPropertyCount();
  flagged.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const CIMProperty& key = instance.keyPropertyAt(i);
    if (key.m_isKey) flagged.push_back(&key);
  }
  return flagged;
}

// isDuplicateOf over the candidate's flagged keys read in place.
bool holdsKeys(const CIMInstance& stored, const std::vector<const CIMProperty*>& keys) {
  for (const CIMProperty* key : keys) {
    const CIMProperty* found = stored.findPropertyByName(key->m_name);
    if (found == nullptr || !key->equals(*found)) return false;
  }
  return true;
}

}  // namespace

bool DuplicateIndex::holds(const std::vector<CIMInstance>& stored, const CIMInstance& candidate) {
  return holds(stored.data(), stored.size(), candidate);
}

void DuplicateIndex::appended(const std::vector<CIMInstance>& stored) { appended(stored.data(), stored.size()); }

bool DuplicateIndex::holds(const CIMInstance* stored, size_t count, const CIMInstance& candidate) {
  const std::vector<const CIMProperty*> keys = flaggedKeys(candidate);
  size_t hash = 0;
  for (const CIMProperty* key : keys) mix(hash, hashOf(*key));
  Shape& shape = shapeFor(keys, stored, count);
  const auto bucket = shape.positions.equal_range(hash);
  // Equal hashes do not prove equal keys, so the members are still compared by value. A candidate
  // without key properties hashes to 0, as does each stored instance in its nameless shape, so any
  // stored instance holds it.
  for (auto it = bucket.first; it != bucket.second; ++it)
    if (holdsKeys(stored[it->second], keys)) return true;
  return false;
}

void DuplicateIndex::appended(const CIMInstance* stored, size_t count) {
  // Without this test, count - 1 would wrap around for an empty list.
  if (count == 0) return;
  for (Shape& shape : m_shapes) take(shape, stored, count - 1);
}

size_t DuplicateIndex::firstDuplicate(const std::vector<CIMInstance>& instances) {
  DuplicateIndex index;
  for (size_t position = 0; position < instances.size(); ++position) {
    // For keys 5, 7, 5 under one name, position 1 builds the shape from position 0 and misses, 7
    // is taken in, and position 2 finds the first 5, so the result is 2.
    if (position > 0 && index.holds(instances.data(), position, instances[position])) return position;
    index.appended(instances.data(), position + 1);
  }
  return instances.size();
}

DuplicateIndex::Shape& DuplicateIndex::shapeFor(const std::vector<const CIMProperty*>& keys,
                                                const CIMInstance* stored, size_t count) {
  const auto sameNames = [&keys](const Shape& shape) {
    if (shape.names.size() != keys.size()) return false;
    for (size_t i = 0; i < keys.size(); ++i)
      if (shape.names[i] != keys[i]->m_name) return false;
    return true;
  };
  for (Shape& shape : m_shapes)
    if (sameNames(shape)) return shape;
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const CIMProperty* key : keys) names.push_back(key->m_name);
  m_shapes.push_back(Shape{std::move(names), {}});
  // The push_back may move the shapes, so the reference is taken after it, and one returned by an
  // earlier call must not be kept.
  Shape& shape = m_shapes.back();
  // A new shape catches up with the instances stored before it existed; appended adds just the
  // last one.
  for (size_t position = 0; position < count; ++position) take(shape, stored, position);
  return shape;
}

// A stored instance lacking one of the names as a key-flag property can
// duplicate no candidate of that shape and is left out.
void DuplicateIndex::take(Shape& shape, const CIMInstance* stored, size_t position) {
  size_t hash = 0;
  for (const std::string& name : shape.names) {
    const CIMProperty* property = stored[position].findPropertyByName(name);
    if (property == nullptr || !property->m_isKey) return;
    mix(hash, hashOf(*property));
  }
  shape.positions.emplace(hash, position);
}

ACCESS_NAMESPACE_END
