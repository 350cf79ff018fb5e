#pragma once
// ShMem: a small queue of fixed-size records kept in a file, shared by the
// processes that name the same file. Each change reads the file, changes the
// queue and writes it back under the inter-process lock; the queue keeps the
// newest 99 records.

#include <cstdint>
#include <cstring>
#include <deque>

#include "RaidLib/Util/EnumAdapterType.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class UnixLocker;

// An opaque record of 520 bytes.
struct GenericRecord {
  unsigned char bytes[520];
  void clear() { std::memset(bytes, 0, sizeof bytes); }
};
static_assert(sizeof(GenericRecord) == 520, "GenericRecord is 520 bytes");

class ShMem {
 public:
  static constexpr int kMaxRecords = 100;

  // The file as named; the locker of adapter type 512 without suffix.
  explicit ShMem(const char* fileName);
  // The file "./StorShMem-<type><suffix>" in the working directory; the
  // locker of that type and suffix.
  ShMem(EnumAdapterType type, const char* suffix);
  ~ShMem();
  ShMem(const ShMem&) = delete;
  ShMem& operator=(const ShMem&) = delete;

  // Reads the file, adds the record (dropping the oldest when 100 are
  // reached) and writes the queue back.
  void addRecord(const GenericRecord* record);
  // Reads the file and answers the number of records.
  int getRecordCount();
  // Clear the caller's record, then copy the first, last or indexed record of
  // the queue as last read; a record not there leaves it cleared.
  void getFirstRecord(GenericRecord* record) const;
  void getLastRecord(GenericRecord* record) const;
  void getRecord(GenericRecord* record, int index) const;

  const char* getFileName() const { return fileName; }

 private:
  void readFile();
  void writeFile() const;
  void append(const GenericRecord& record);

  int maxRecords;
  char fileName[516];
  UnixLocker* locker;
  std::deque<GenericRecord> queue;
};

STOR_NAMESPACE_END
