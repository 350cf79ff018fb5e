#pragma once
// ProgressCollection: copies of task records in the order added, with their
// XML texts one after the other.

#include <string>
#include <vector>

#include "RaidLib/Util/Progress.h"

STOR_NAMESPACE_BEGIN

class Writer;

class ProgressCollection {
 public:
  void add(Progress& progress) { records.push_back(progress); }
  unsigned long getProgressCount() const { return records.size(); }
  std::vector<Progress> getCollection() const { return records; }

  bool operator==(const ProgressCollection& other) const { return records == other.records; }
  bool operator!=(const ProgressCollection& other) const { return !(*this == other); }

  // Each record's text through addTag, without separators.
  void writeTo(Writer* writer) const;
  // "<ProgressCollection> ", the records' texts, " </ProgressCollection>".
  std::string toXML() const;

  std::vector<Progress> records;
};

STOR_NAMESPACE_END
