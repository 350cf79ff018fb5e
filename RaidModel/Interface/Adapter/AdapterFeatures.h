#pragma once
// AdapterFeatures: a controller's capability table, one signed 32-bit value
// per feature flag (0 absent, any other value present and kept as it is). It
// is a tree-node class only for the kind test, the names and the writer; it is
// never a child in the tree and never an element of its own: its flags are
// written as attributes of the controller's element.

#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class AdapterFeatures : public RaidObject {
 public:
  AdapterFeatures();
  AdapterFeatures(const AdapterFeatures& other);
  ~AdapterFeatures() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  // One attribute per non-zero flag, in flag order; nothing else.
  void writeTo(Writer* writer) const override;

  // Flags outside 0 .. featMaxIndex-1 are ignored (set) or read as 0 (get).
  virtual void setFeature(FeatureEnum f, int value);
  virtual int getFeature(FeatureEnum f) const;
  // Sets every flag through setFeature, in ascending order.
  virtual void setAll(int value);
  // Restores the flags whose attributes are present; the others keep their value.
  virtual void initFromXML(XmlAttributeList_C& attributes);
  // The attribute initFromXML restores a flag from; null for a flag it leaves.
  static const char* restoredAttributeName(int flag);
  // initFromXML over values taken in one pass: slotOfFlag gives, for each
  // flag, the slot of its restoredAttributeName (-1 for none).
  void initFromValues(const XmlAttributeValues& values, const int* slotOfFlag);

  int flags[featMaxIndex];
};

STOR_NAMESPACE_END
