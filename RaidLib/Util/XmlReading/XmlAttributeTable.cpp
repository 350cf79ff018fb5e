#include "RaidLib/Util/XmlReading/XmlAttributeTable.h"

#include <cstdlib>
#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"

STOR_NAMESPACE_BEGIN

namespace {

// Attribute names are short identifiers: their length and three of their
// bytes tell them apart well enough and cost far less than hashing them whole.
uint32_t tableNameHash(const char* name, uint32_t length) {
  if (length == 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  uint32_t h = (length * 0x9E3779B1u) ^ ((p[0] | (p[length / 2] << 8) | (p[length - 1] << 16)) * 0x85EBCA6Bu);
  return h ^ (h >> 13);
}

inline uint32_t lengthOf(const char* name) { return static_cast<uint32_t>(std::strlen(name)); }

// The candidate is the table's name (which is not empty): the first bytes
// are compared inline, the rest by the library.
inline bool sameName(const char* known, const char* candidate) {
  return candidate[0] == known[0] && std::strcmp(candidate + 1, known + 1) == 0;
}

// Two names of the same known length: compared eight bytes at a time (the
// last word overlapping), without a call.
inline bool sameBytes(const char* a, const char* b, uint32_t length) {
  if (length >= 8) {
    uint64_t x, y;
    for (uint32_t at = 0; at + 8 < length; at += 8) {
      std::memcpy(&x, a + at, 8);
      std::memcpy(&y, b + at, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + length - 8, 8);
    std::memcpy(&y, b + length - 8, 8);
    return x == y;
  }
  if (length >= 4) {
    uint32_t x, y, u, v;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    std::memcpy(&u, a + length - 4, 4);
    std::memcpy(&v, b + length - 4, 4);
    return x == y && u == v;
  }
  for (uint32_t at = 0; at < length; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

}  // namespace

XmlAttributeTable::XmlAttributeTable(std::initializer_list<const char*> ownNames) {
  for (const char* name : ownNames) add(name);
}

XmlAttributeTable::XmlAttributeTable(const XmlAttributeTable& base, std::initializer_list<const char*> ownNames) {
  for (const char* name : base.names) add(name);
  for (const char* name : ownNames) add(name);
}

XmlAttributeTable::XmlAttributeTable(const std::vector<const char*>& ownNames) {
  for (const char* name : ownNames) add(name);
}

// Tables are made once per class from fixed lists, so a list too long for
// the readers' value arrays is a fault of the program, caught on first use.
void XmlAttributeTable::add(const char* name) {
  if (names.size() == maxSlots || name == nullptr) std::abort();
  names.push_back(name);
  lengths.push_back(static_cast<uint32_t>(std::strlen(name)));
  // At least four buckets a name, so probes stay short.
  if (buckets.size() < names.size() * 4) {
    buckets.assign(buckets.empty() ? 64 : buckets.size() * 2, 0);
    mask = static_cast<uint32_t>(buckets.size() - 1);
    for (uint32_t slot = 0; slot + 1 < names.size(); ++slot) place(slot);
  }
  place(static_cast<uint32_t>(names.size() - 1));
}

void XmlAttributeTable::place(uint32_t slot) {
  // A repeated name keeps its first slot; the later one never matches.
  if (slotOf(names[slot]) >= 0) {
    lengths[slot] = UINT32_MAX;
    return;
  }
  uint32_t at = tableNameHash(names[slot], lengths[slot]) & mask;
  while (buckets[at] != 0) at = (at + 1) & mask;
  buckets[at] = static_cast<uint16_t>(slot + 1);
}

int XmlAttributeTable::slotOf(const char* name) const { return slotWithLength(name, lengthOf(name)); }

// The guessed slot and the three after it (optional attributes left out) are
// tried before the hash, most of them ruled out by their first byte, so that
// an element whose attributes come in the table's order needs no hashing.
int XmlAttributeTable::slotOf(const char* name, unsigned int guess) const {
  const unsigned int count = static_cast<unsigned int>(names.size());
  for (unsigned int slot = guess; slot < count && slot <= guess + 3; ++slot) {
    if (lengths[slot] != 0 && lengths[slot] != UINT32_MAX && sameName(names[slot], name)) return static_cast<int>(slot);
  }
  return slotWithLength(name, lengthOf(name));
}

// A repeated name's later slot has the length UINT32_MAX, which no known
// length has.
inline bool XmlAttributeTable::holds(unsigned int slot, const char* name, uint32_t length) const {
  return lengths[slot] == length && sameBytes(names[slot], name, length);
}

int XmlAttributeTable::slotOf(const char* name, uint32_t length, unsigned int guess) const {
  const unsigned int count = static_cast<unsigned int>(names.size());
  for (unsigned int slot = guess; slot < count && slot <= guess + 3; ++slot) {
    if (holds(slot, name, length)) return static_cast<int>(slot);
  }
  return slotWithLength(name, length);
}

int XmlAttributeTable::slotWithLength(const char* name, uint32_t length) const {
  if (buckets.empty()) return -1;
  uint32_t at = tableNameHash(name, length) & mask;
  for (;;) {
    const uint16_t held = buckets[at];
    if (held == 0) return -1;
    const uint32_t slot = held - 1u;
    if (lengths[slot] == length && std::memcmp(names[slot], name, length) == 0) return static_cast<int>(slot);
    at = (at + 1) & mask;
  }
}

XmlAttributeValues::XmlAttributeValues(const XmlAttributeTable& table, const XmlAttributeList_C& list)
    : XmlAttributeValues(table, list, nullptr) {}

XmlAttributeValues::XmlAttributeValues(const XmlAttributeTable& table, const XmlAttributeList_C& list,
                                       const uint32_t* nameLengths)
    : values(onStack) {
  const unsigned int size = table.size();
  if (size > XmlAttributeTable::stackSlots) {
    onHeap.reset(new const char*[size]);
    values = onHeap.get();
  }
  std::memset(values, 0, size * sizeof values[0]);
  // Slots whose first pair has been seen (its value may be null).
  uint64_t takenOnStack[XmlAttributeTable::stackSlots / 64] = {};
  std::unique_ptr<uint64_t[]> takenOnHeap;
  uint64_t* taken = takenOnStack;
  if (size > XmlAttributeTable::stackSlots) {
    takenOnHeap.reset(new uint64_t[(size + 63) / 64]());
    taken = takenOnHeap.get();
  }
  unsigned int next = 0;  // the slot after the last one found
  const unsigned long count = list.NumEntries();
  for (unsigned long i = 0; i < count; ++i) {
    const SimpleXmlAttribute_S& pair = list[static_cast<long>(i)];
    if (pair.name == nullptr) continue;
    int slot;
    if (nameLengths == nullptr || nameLengths[i] == SimpleXmlParser::nameLengthUnknown) {
      slot = table.slotOf(pair.name, next);
    } else if (next < size && table.holds(next, pair.name, nameLengths[i])) {
      slot = static_cast<int>(next);  // the usual case: the pairs follow the table's order
    } else {
      slot = table.slotOf(pair.name, nameLengths[i], next + 1);
    }
    if (slot < 0) continue;
    next = static_cast<unsigned int>(slot) + 1;
    uint64_t& word = taken[slot / 64];
    const uint64_t bit = uint64_t{1} << (slot % 64);
    if (word & bit) continue;  // the first pair of a name wins
    word |= bit;
    values[slot] = pair.value;
  }
}

STOR_NAMESPACE_END
