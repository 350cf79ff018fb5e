#pragma once
// Addresses of the tiering library: an object is named by its driver index,
// and a logical drive may be named by its text. Addr2 adds the library type.

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/StorTypes.h"

STOR_NAMESPACE_BEGIN

// The plain form an address can be built from.
struct address {
  int index;
  char* name;
};

class Addr {
 public:
  Addr();
  Addr(STORID_T index);
  Addr(const Addr& other);
  // The index widened with its sign; the name from the record's text.
  Addr(const address& a);
  // Neither argument is used: no index, empty name.
  Addr(STORID_T unusedIndex, char* unusedName);
  Addr& operator=(const Addr& other);

  // Equal indexes; names are not compared.
  bool IsEqual(const Addr& other) const { return jovIndex == other.jovIndex; }
  bool operator==(const Addr& other) const { return IsEqual(other); }
  bool operator!=(const Addr& other) const { return !IsEqual(other); }

  void clear();
  unsigned char getType() const;
  bool isValid() const { return getType() != ADDR_TYPE_INVALID; }

  STORID_T getJovIndex() const { return jovIndex; }
  void setJovIndex(STORID_T index) { jovIndex = index; }
  const char* getLogicalDriveName() const { return logicalDriveName.c_str(); }

  const char* typeName() const { return "Addr"; }
  const char* serializedName() const { return "Addr"; }
  void debug(FILE* stream) const;

  STORID_T jovIndex;
  std::string logicalDriveName;
};

class Addr2 : public Addr {
 public:
  Addr2();
  Addr2(EnumStorLibType type, STORID_T index);
  Addr2(EnumStorLibType type, STORID_T unusedIndex, char* unusedName);
  Addr2(EnumStorLibType type, const address& a);
  Addr2(const Addr2& other);
  // Index and name; the target keeps its library type.
  Addr2& operator=(const Addr2& other);
  // The index only.
  Addr2& operator=(const Addr& other);

  // Equal library types and indexes.
  bool IsEqual2(const Addr2& other) const { return storlibType == other.storlibType && IsEqual(other); }
  bool operator==(const Addr2& other) const { return IsEqual2(other); }
  bool operator!=(const Addr2& other) const { return !IsEqual2(other); }
  bool operator==(const Addr& other) const { return IsEqual(other); }

  EnumStorLibType getStorLibType() const { return storlibType; }
  void setStorLibType(EnumStorLibType type) { storlibType = type; }

  void clear();
  unsigned char getType() const;
  bool isValid() const { return getType() != ADDR_TYPE_INVALID; }

  const char* typeName() const { return "Addr2"; }
  void debug(FILE* stream) const;

  EnumStorLibType storlibType;
};

class AddrCollection {
 public:
  void addAddr(const Addr& a) { list.push_back(a); }
  Addr getAddr(unsigned long i) const { return list[i]; }
  unsigned long getAddrCount() const { return list.size(); }
  void clear() { list.clear(); }

 private:
  std::vector<Addr> list;
};

class Addr2Collection {
 public:
  void addAddr(const Addr2& a) { list.push_back(a); }
  Addr2& getAddr(unsigned long i) { return list[i]; }
  const Addr2& getAddr(unsigned long i) const { return list[i]; }
  unsigned long getAddrCount() const { return list.size(); }

 private:
  std::deque<Addr2> list;
};

STOR_NAMESPACE_END
