#pragma once
// XmlPendingAttributes: the attribute pairs of one element as a reader meets
// them, appended to the element's attribute list in one step (flush). The
// list's pair block then grows once to its final size instead of by a pair at
// a time; the list ends exactly as one Append per pair would leave it.

#include "RaidLib/Util/SimpleXmlAttribute.h"
#include "RaidLib/Util/XmlAttributeList.h"

STOR_NAMESPACE_BEGIN

class XmlPendingAttributes {
 public:
  explicit XmlPendingAttributes(XmlAttributeList_C& target) : list(target) {}
  XmlPendingAttributes(const XmlPendingAttributes&) = delete;
  XmlPendingAttributes& operator=(const XmlPendingAttributes&) = delete;

  // As Append: a null name is dropped, a null value becomes "" on flush.
  void add(const char* name, const char* value) {
    if (name == nullptr) return;
    if (count == capacity) flush();
    pairs[count++] = SimpleXmlAttribute_S{name, value};
  }

  // The pairs collected since the last flush.
  unsigned int size() const { return count; }

  // Appends what was collected; the list is complete only after this.
  void flush() {
    list.AppendPairs(pairs, count);
    count = 0;
  }

 private:
  static constexpr unsigned int capacity = 128;
  XmlAttributeList_C& list;
  SimpleXmlAttribute_S pairs[capacity];
  unsigned int count = 0;
};

STOR_NAMESPACE_END
