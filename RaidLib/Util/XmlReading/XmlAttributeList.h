#pragma once
// XmlAttributeList_C: the (name, value) pairs of one XML element in document
// order, with lookups by exact name (first pair wins) and typed conversions.
// The texts are not copied: they point into the parsed buffer.
//
// A longer list gets a small hash index of its names on the first lookup.
// The index is dropped by every change made through this class and holds
// only while the array's change count is the one it was built at, so a list
// changed through the array's own operations is never answered from old
// names.

#include <atomic>
#include <cstdint>

#include "RaidLib/Util/ByRefArray.h"
#include "RaidLib/Util/XmlReading/SimpleXmlAttribute.h"

STOR_NAMESPACE_BEGIN

class XmlAttributeList_C : public ByRefArray_TC<SimpleXmlAttribute_S> {
 public:
  XmlAttributeList_C(unsigned long initPairs, unsigned long growPairs);
  XmlAttributeList_C(const XmlAttributeList_C& other);
  XmlAttributeList_C& operator=(const XmlAttributeList_C& other);
  ~XmlAttributeList_C();

  // The array's changes, dropping the index first.
  bool Insert(long position, const SimpleXmlAttribute_S& pair);
  bool InsertBack(const SimpleXmlAttribute_S& pair);
  void RemoveAll();
  void clear();
  SimpleXmlAttribute_S& operator[](long i);
  const SimpleXmlAttribute_S& operator[](long i) const { return pData[i]; }

  void setInitElements(unsigned long pairs);
  void setInitElements(unsigned long pairs, unsigned long growPairs);

  // A null name appends nothing; a null value is stored as "".
  void Append(const char* name, const char* value);
  // Appends count pairs as count Appends would (names are not null), making
  // room for all of them at once.
  void AppendPairs(const SimpleXmlAttribute_S* pairs, unsigned long count);

  bool Exists(const char* name) const;
  const char* GetName(unsigned long i) const;
  const char* GetValue(const char* name) const;
  const char* GetValue(unsigned long i) const;
  long GetLong(const char* name) const;
  long GetLong(unsigned long i) const;
  long GetI64(const char* name) const;
  long GetI64(unsigned long i) const;
  unsigned long GetULong(const char* name) const;
  unsigned long GetULong(unsigned long i) const;
  uint64_t GetU64(const char* name) const;
  uint64_t GetU64(unsigned long i) const;
  bool GetBool(const char* name) const;
  bool GetBool(unsigned long i) const;

  // The conversions of the typed lookups, for a value found otherwise; a
  // null value converts as an absent attribute.
  static long ToLong(const char* value);
  static unsigned long ToULong(const char* value);
  static uint64_t ToU64(const char* value);
  static bool ToBool(const char* value);

 private:
  struct NameIndex;

  const char* find(const char* name) const;
  const char* findLinear(const char* name) const;
  const char* findIndexed(const NameIndex& index, const char* name) const;
  const NameIndex* currentIndex() const;
  bool holds(const NameIndex& table) const;
  void dropIndex();
  const char* at(unsigned long i) const;

  // Built by a lookup (several threads may look up at once: the first index
  // published wins), released by the changes, which callers never run beside
  // lookups.
  mutable std::atomic<NameIndex*> index{nullptr};
  // Position of the last pair found: readers mostly ask for names in the
  // order they were written, and often twice in a row.
  mutable std::atomic<uint32_t> lastFound{0};
};

STOR_NAMESPACE_END
