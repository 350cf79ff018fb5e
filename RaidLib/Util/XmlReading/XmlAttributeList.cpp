#include "RaidLib/Util/XmlReading/XmlAttributeList.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

STOR_NAMESPACE_BEGIN

namespace {

const char kEmpty[] = "";
const unsigned long kPairBytes = sizeof(SimpleXmlAttribute_S);

// Shorter lists are scanned: building an index would cost more than it saves.
const uint64_t kIndexFromPairs = 9;
// Positions must fit a slot beside the empty mark.
const uint64_t kIndexUpToPairs = 0xFFFE;

// Attribute names are short identifiers: their length and a few of their
// bytes tell them apart well enough, and cost far less than reading them all.
uint32_t nameHash(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  uint32_t h = static_cast<uint32_t>(length) * 0x9E3779B1u;
  h ^= (p[0] | (p[length / 2] << 8) | (p[length - 1] << 16) | (p[(length - 1) / 3] << 24)) * 0x85EBCA6Bu;
  return h ^ (h >> 15);
}

// Most values are short runs of decimal digits: those are converted here,
// with the result the C library would give; anything else goes to it.
// Returns false when the text is not 1 to maxDigits digits alone.
bool plainDigits(const char* v, int maxDigits, uint64_t& value) {
  uint64_t n = 0;
  int i = 0;
  for (; v[i] >= '0' && v[i] <= '9'; ++i) {
    if (i == maxDigits) return false;
    n = n * 10 + static_cast<uint64_t>(v[i] - '0');
  }
  if (i == 0 || v[i] != '\0') return false;
  value = n;
  return true;
}

}  // namespace

long XmlAttributeList_C::ToLong(const char* v) {
  if (v == nullptr) return 0;
  uint64_t n = 0;
  if (plainDigits(v, 18, n)) return static_cast<long>(n);
  return std::strtol(v, nullptr, 10);
}

unsigned long XmlAttributeList_C::ToULong(const char* v) {
  if (v == nullptr) return 0;
  uint64_t n = 0;
  if (plainDigits(v, 19, n)) return static_cast<unsigned long>(n);
  return std::strtoul(v, nullptr, 10);
}
bool XmlAttributeList_C::ToBool(const char* v) { return v != nullptr && (v[0] == 't' || v[0] == 'T' || v[0] == '1'); }

// Read as a floating-point number and cut to an integer; negative values give
// their two's complement. Values outside the 64-bit range saturate instead of
// converting with undefined behaviour.
uint64_t XmlAttributeList_C::ToU64(const char* v) {
  if (v == nullptr) return 0;
  uint64_t n = 0;
  if (plainDigits(v, 15, n)) return n;  // below 2^53: exact as a double too
  const double d = std::strtod(v, nullptr);
  if (std::isnan(d)) return 0;
  if (d >= 0) {
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(d);
  }
  if (d <= -9223372036854775808.0) return static_cast<uint64_t>(INT64_MIN);
  return static_cast<uint64_t>(static_cast<int64_t>(d));
}

XmlAttributeList_C::XmlAttributeList_C(unsigned long initPairs, unsigned long growPairs)
    : ByRefArray_TC<SimpleXmlAttribute_S>(initPairs * kPairBytes, growPairs * kPairBytes) {}

// A copy starts without an index: it has its own pair block.
XmlAttributeList_C::XmlAttributeList_C(const XmlAttributeList_C& other) : ByRefArray_TC<SimpleXmlAttribute_S>(other) {}

XmlAttributeList_C& XmlAttributeList_C::operator=(const XmlAttributeList_C& other) {
  if (this == &other) return *this;
  dropIndex();
  ByRefArray_TC<SimpleXmlAttribute_S>::operator=(other);
  return *this;
}

XmlAttributeList_C::~XmlAttributeList_C() { dropIndex(); }

bool XmlAttributeList_C::Insert(long position, const SimpleXmlAttribute_S& pair) {
  dropIndex();
  return ByRefArray_TC<SimpleXmlAttribute_S>::Insert(position, pair);
}

bool XmlAttributeList_C::InsertBack(const SimpleXmlAttribute_S& pair) {
  dropIndex();
  return ByRefArray_TC<SimpleXmlAttribute_S>::InsertBack(pair);
}

void XmlAttributeList_C::RemoveAll() {
  dropIndex();
  ByRefArray_TC<SimpleXmlAttribute_S>::RemoveAll();
}

void XmlAttributeList_C::clear() { RemoveAll(); }

// A writable pair may be renamed: the index cannot follow.
SimpleXmlAttribute_S& XmlAttributeList_C::operator[](long i) {
  dropIndex();
  return pData[i];
}

void XmlAttributeList_C::setInitElements(unsigned long pairs) {
  AllocTo(pairs * kPairBytes);
  SetGrowBy(kPairBytes);
}

void XmlAttributeList_C::setInitElements(unsigned long pairs, unsigned long growPairs) {
  SetGrowBy(growPairs * kPairBytes);
  AllocTo(pairs * kPairBytes);
}

void XmlAttributeList_C::Append(const char* name, const char* value) {
  if (name == nullptr) return;
  dropIndex();
  EmplaceBack(name, value != nullptr ? value : kEmpty);
}

void XmlAttributeList_C::AppendPairs(const SimpleXmlAttribute_S* pairs, unsigned long count) {
  if (count == 0) return;
  dropIndex();
  const uint64_t first = numEntries;
  if (!InsertBackRange(pairs, count)) return;
  for (uint64_t i = first; i < numEntries; ++i) {
    if (pData[i].value == nullptr) pData[i].value = kEmpty;
  }
}

// Open addressing with linear probing; a slot holds a position plus one, 0
// when empty. Only the first pair of each name is entered.
struct XmlAttributeList_C::NameIndex {
  const SimpleXmlAttribute_S* data;
  uint64_t count;
  uint64_t changes;  // the array's change count when built
  uint64_t mask;
  bool repeats;  // some name occurs more than once
  uint16_t* slots() { return reinterpret_cast<uint16_t*>(this + 1); }
  const uint16_t* slots() const { return reinterpret_cast<const uint16_t*>(this + 1); }

  // Null when there is no memory for it: the list is then scanned.
  static NameIndex* build(const SimpleXmlAttribute_S* data, uint64_t count, uint64_t changes) {
    uint64_t slotCount = 16;
    while (slotCount < count * 2) slotCount *= 2;
    void* block = ::operator new(sizeof(NameIndex) + slotCount * sizeof(uint16_t), std::nothrow);
    if (block == nullptr) return nullptr;
    NameIndex* index = new (block) NameIndex{data, count, changes, slotCount - 1, false};
    uint16_t* slot = index->slots();
    std::memset(slot, 0, slotCount * sizeof(uint16_t));
    for (uint64_t i = 0; i < count; ++i) {
      const char* name = data[i].name;
      uint64_t at = nameHash(name) & index->mask;
      for (;;) {
        const uint16_t held = slot[at];
        if (held == 0) {
          slot[at] = static_cast<uint16_t>(i + 1);
          break;
        }
        if (std::strcmp(data[held - 1].name, name) == 0) {  // an earlier pair keeps the name
          index->repeats = true;
          break;
        }
        at = (at + 1) & index->mask;
      }
    }
    return index;
  }

  static void release(NameIndex* index) {
    if (index == nullptr) return;
    index->~NameIndex();
    ::operator delete(static_cast<void*>(index));
  }
};

void XmlAttributeList_C::dropIndex() {
  if (index.load(std::memory_order_relaxed) == nullptr) return;  // appends mostly find none
  NameIndex::release(index.exchange(nullptr));
}

// The index of the pairs as they are now, built when there is none; null when
// the list must be scanned.
const XmlAttributeList_C::NameIndex* XmlAttributeList_C::currentIndex() const {
  NameIndex* held = index.load(std::memory_order_acquire);
  if (held != nullptr) return holds(*held) ? held : nullptr;
  NameIndex* built = NameIndex::build(pData, numEntries, Changes());
  if (built == nullptr) return nullptr;
  if (index.compare_exchange_strong(held, built, std::memory_order_acq_rel)) return built;
  NameIndex::release(built);  // another lookup published first
  return holds(*held) ? held : nullptr;
}

// An index holds for the pairs it was built from while nothing has changed
// them since. A stale one answers nothing; the next change drops it.
bool XmlAttributeList_C::holds(const NameIndex& table) const {
  return table.changes == Changes() && table.data == pData && table.count == numEntries;
}

const char* XmlAttributeList_C::findIndexed(const NameIndex& table, const char* name) const {
  const uint16_t* slot = table.slots();
  uint64_t at = nameHash(name) & table.mask;
  for (;;) {
    const uint16_t held = slot[at];
    if (held == 0) return nullptr;
    const SimpleXmlAttribute_S& pair = pData[held - 1];
    if (pair.name[0] == name[0] && std::strcmp(pair.name, name) == 0) {
      lastFound.store(held - 1, std::memory_order_relaxed);
      return pair.value;
    }
    at = (at + 1) & table.mask;
  }
}

const char* XmlAttributeList_C::find(const char* name) const {
  if (name == nullptr) return nullptr;
  if (numEntries < kIndexFromPairs || numEntries > kIndexUpToPairs) return findLinear(name);
  const NameIndex* table = currentIndex();
  if (table == nullptr) return findLinear(name);
  // Without repeated names any pair that matches is the first: the last
  // pair found and the one after it are tried before the index.
  if (!table->repeats) {
    const uint64_t last = lastFound.load(std::memory_order_relaxed);
    for (uint64_t at = last; at <= last + 1 && at < numEntries; ++at) {
      const char* candidate = pData[at].name;
      if (candidate[0] == name[0] && std::strcmp(candidate, name) == 0) {
        if (at != last) lastFound.store(static_cast<uint32_t>(at), std::memory_order_relaxed);
        return pData[at].value;
      }
    }
  }
  return findIndexed(*table, name);
}

// Value of the first pair with this name, or null when there is none. Most
// names differ in the first bytes: those are compared inline before the full
// comparison.
const char* XmlAttributeList_C::findLinear(const char* name) const {
  const char first = name[0];
  if (first == '\0') {
    for (uint64_t i = 0; i < numEntries; ++i) {
      if (pData[i].name[0] == '\0') return pData[i].value;
    }
    return nullptr;
  }
  const char second = name[1];
  for (uint64_t i = 0; i < numEntries; ++i) {
    const char* candidate = pData[i].name;
    if (candidate[0] != first || candidate[1] != second) continue;
    if (second == '\0' || std::strcmp(candidate + 2, name + 2) == 0) return pData[i].value;
  }
  return nullptr;
}

const char* XmlAttributeList_C::at(unsigned long i) const { return i < numEntries ? pData[i].value : nullptr; }

bool XmlAttributeList_C::Exists(const char* name) const { return find(name) != nullptr; }

const char* XmlAttributeList_C::GetName(unsigned long i) const { return i < numEntries ? pData[i].name : nullptr; }

const char* XmlAttributeList_C::GetValue(const char* name) const {
  const char* v = find(name);
  return v != nullptr ? v : kEmpty;
}

const char* XmlAttributeList_C::GetValue(unsigned long i) const {
  const char* v = at(i);
  return v != nullptr ? v : kEmpty;
}

long XmlAttributeList_C::GetLong(const char* name) const { return ToLong(find(name)); }
long XmlAttributeList_C::GetLong(unsigned long i) const { return ToLong(at(i)); }
long XmlAttributeList_C::GetI64(const char* name) const { return ToLong(find(name)); }
long XmlAttributeList_C::GetI64(unsigned long i) const { return ToLong(at(i)); }
unsigned long XmlAttributeList_C::GetULong(const char* name) const { return ToULong(find(name)); }
unsigned long XmlAttributeList_C::GetULong(unsigned long i) const { return ToULong(at(i)); }
uint64_t XmlAttributeList_C::GetU64(const char* name) const { return ToU64(find(name)); }
uint64_t XmlAttributeList_C::GetU64(unsigned long i) const { return ToU64(at(i)); }
bool XmlAttributeList_C::GetBool(const char* name) const { return ToBool(find(name)); }
bool XmlAttributeList_C::GetBool(unsigned long i) const { return ToBool(at(i)); }

STOR_NAMESPACE_END
