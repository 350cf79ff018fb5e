#pragma once
// XmlAttributeTable: the attribute names a node reader takes, each with a
// slot number, built once per reading class. XmlAttributeValues walks an
// element's attribute list once and gives every slot the value of the first
// pair with its name, so a reader takes its fields by slot instead of looking
// up each name in the list.
//
// A class that reads its base's attributes as well builds its table on the
// base's: the base's names keep their slots and its own are numbered after
// them, and each level reads its own slots from the one set of values.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "RaidLib/Util/XmlReading/XmlAttributeList.h"

STOR_NAMESPACE_BEGIN

class XmlAttributeTable {
 public:
  // The most names one table holds.
  static constexpr unsigned int maxSlots = 1024;
  // Tables up to this size keep their values on the reader's stack.
  static constexpr unsigned int stackSlots = 64;

  // Slots 0, 1, ... in the order given. A name given twice keeps its first
  // slot; the later slot stays empty.
  XmlAttributeTable(std::initializer_list<const char*> names);
  // The same for names made at run time; they must live as long as the table.
  explicit XmlAttributeTable(const std::vector<const char*>& names);
  // The base's names in their slots, then these.
  XmlAttributeTable(const XmlAttributeTable& base, std::initializer_list<const char*> names);

  unsigned int size() const { return static_cast<unsigned int>(names.size()); }
  // The slot of a name, or -1 when the table does not hold it.
  int slotOf(const char* name) const;
  // The same, trying the slot guessed (and the three after it) first: an
  // element's attributes mostly come in the order the table names them.
  int slotOf(const char* name, unsigned int guess) const;
  // The same for a name whose length is known, which is compared by its
  // length and bytes instead of as a C string.
  int slotOf(const char* name, uint32_t length, unsigned int guess) const;
  // Whether the slot holds the name of this length.
  bool holds(unsigned int slot, const char* name, uint32_t length) const;

 private:
  int slotWithLength(const char* name, uint32_t length) const;
  void add(const char* name);
  void place(uint32_t slot);

  std::vector<const char*> names;
  std::vector<uint32_t> lengths;
  // Open addressing: a bucket holds a slot plus one, 0 when empty.
  std::vector<uint16_t> buckets;
  uint32_t mask = 0;
};

// The values of one element's attributes by slot: the value of the first
// pair of each name, null when the element has no such attribute. The
// conversions are those of XmlAttributeList_C, so a slot reads exactly as a
// lookup of its name in the list would.
class XmlAttributeValues {
 public:
  XmlAttributeValues(const XmlAttributeTable& table, const XmlAttributeList_C& list);
  // The same, given the length of each pair's name in list order
  // (SimpleXmlParser::nameLengthUnknown where it is not known), or null.
  XmlAttributeValues(const XmlAttributeTable& table, const XmlAttributeList_C& list, const uint32_t* nameLengths);
  XmlAttributeValues(const XmlAttributeValues&) = delete;
  XmlAttributeValues& operator=(const XmlAttributeValues&) = delete;

  bool has(unsigned int slot) const { return values[slot] != nullptr; }
  // The value, or "" when absent (GetValue).
  const char* text(unsigned int slot) const { return values[slot] != nullptr ? values[slot] : ""; }
  long asLong(unsigned int slot) const { return XmlAttributeList_C::ToLong(values[slot]); }
  unsigned long asULong(unsigned int slot) const { return XmlAttributeList_C::ToULong(values[slot]); }
  uint64_t asU64(unsigned int slot) const { return XmlAttributeList_C::ToU64(values[slot]); }
  bool asBool(unsigned int slot) const { return XmlAttributeList_C::ToBool(values[slot]); }

 private:
  const char** values;
  const char* onStack[XmlAttributeTable::stackSlots];
  std::unique_ptr<const char*[]> onHeap;  // for larger tables
};

STOR_NAMESPACE_END
