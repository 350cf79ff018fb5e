#pragma once
// The classes that publish chunk records as they come from the chunk
// routines: the record's own keys, then its other properties, in its order.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class ChunkExtentClass : public AbstractInstanceProviderPlugin {
 public:
  // Code 1 "Internal Error, No Keys Available" for a record without keys.
  // Final: the hand-over below gives what these two give.
  void getKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& keys) final;
  void getNonKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& others) final;

 protected:
  // The record's own lists, taken rather than copied; the same refusal of a
  // record without keys.
  void takeAttributes(CIMInstance& chunk, std::vector<CIMProperty>& keys, std::vector<CIMProperty>& others) final;
};

HHR_NAMESPACE_END
