#pragma once
// XmlPendingAttributes: the attribute pairs of one element as a reader meets
// them, appended to the element's attribute list in one step (flush). The
// list's pair block then grows once to its final size instead of by a pair at
// a time; the list ends exactly as one Append per pair would leave it.
//
// It also keeps the length of each name the parser reported, so that the
// element's values can be taken by slot without measuring the names again
// (nameLengths).

#include <cstdint>

#include "RaidLib/Util/XmlReading/SimpleXmlAttribute.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlAttributeList.h"

STOR_NAMESPACE_BEGIN

class XmlPendingAttributes {
 public:
  explicit XmlPendingAttributes(XmlAttributeList_C& target) : list(target), startedEmpty(target.NumEntries() == 0) {}
  XmlPendingAttributes(const XmlPendingAttributes&) = delete;
  XmlPendingAttributes& operator=(const XmlPendingAttributes&) = delete;

  // As Append: a null name is dropped, a null value becomes "" on flush.
  void add(const char* name, const char* value) { add(name, value, SimpleXmlParser::nameLengthUnknown); }
  // The same with the name's length as the parser reported it.
  void add(const char* name, const char* value, uint32_t nameLength) {
    if (name == nullptr) return;
    if (count == capacity) {
      flush();
      count = flushed = 0;
      wrapped = true;
    }
    lengths[count] = nameLength;
    pairs[count++] = SimpleXmlAttribute_S{name, value};
  }

  // The pairs collected since the last flush.
  unsigned int size() const { return count - flushed; }

  // Appends what was collected; the list is complete only after this.
  void flush() {
    list.AppendPairs(pairs + flushed, count - flushed);
    flushed = count;
  }

  // The length of each name of the list, in its order, when the list holds
  // exactly the pairs added here and all of them are flushed; null otherwise.
  const uint32_t* nameLengths() const {
    const bool whole = startedEmpty && !wrapped && flushed == count && list.NumEntries() == count;
    return whole ? lengths : nullptr;
  }

 private:
  static constexpr unsigned int capacity = 128;
  XmlAttributeList_C& list;
  SimpleXmlAttribute_S pairs[capacity];
  uint32_t lengths[capacity];
  unsigned int count = 0;
  unsigned int flushed = 0;
  const bool startedEmpty;
  bool wrapped = false;
};

STOR_NAMESPACE_END
