#pragma once
// DuplicateIndex: answers "does a stored instance of this type already hold
// the new one?" (isDuplicateOf) without comparing the new instance with every
// stored one. Stored instances are bucketed by a hash of the properties they
// carry under the key names of the instances offered; only the members of
// the offered instance's bucket are compared, so filling a type costs about
// one comparison per instance. The result is that of comparing with every
// stored instance in turn.
//
// The index refers to the stored list by position: it stays valid while the
// list only grows at its end. Whoever changes the list otherwise drops it.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

class DuplicateIndex {
 public:
  // True when an instance of `stored` (the list this index follows) holds
  // `candidate`.
  bool holds(const std::vector<CIMInstance>& stored, const CIMInstance& candidate);
  // Takes in the last instance of `stored`, just appended.
  void appended(const std::vector<CIMInstance>& stored);

  // The same over the first `count` instances of a list, for a list whose
  // copy would keep them all.
  bool holds(const CIMInstance* stored, size_t count, const CIMInstance& candidate);
  void appended(const CIMInstance* stored, size_t count);

  // The position of the first instance of `instances` that one before it
  // holds, as a copy taking them in order would leave out; the count when
  // there is none.
  static size_t firstDuplicate(const std::vector<CIMInstance>& instances);

 private:
  // The stored instances bucketed for candidates with one list of key names
  // (a type's instances almost always share one).
  struct Shape {
    std::vector<std::string> names;
    std::unordered_multimap<size_t, size_t> positions;
  };

  Shape& shapeFor(const std::vector<const CIMProperty*>& keys, const CIMInstance* stored, size_t count);
  static void take(Shape& shape, const CIMInstance* stored, size_t position);

  std::vector<Shape> m_shapes;
};

ACCESS_NAMESPACE_END
