#pragma once
// The classes that publish chunk records as they come from the chunk
// routines: the record's own keys, then its other properties, in its order.

#include <cstdint>
#include <vector>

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
  // Appends the chunk of the kinds (a CommonFunctions::GetPDChunks mask)
  // whose "DeviceID" is the path's, read live from its drive. A path without
  // "DeviceID": code 20 "Key is not proper for  <class> getInstance". A
  // DeviceID whose first three parts do not each begin with a number names
  // no drive and finds nothing.
  static void appendNamedChunk(const CIMObjectPath& path, uint8_t kinds, std::vector<CIMInstance>& chunks);
};

HHR_NAMESPACE_END
