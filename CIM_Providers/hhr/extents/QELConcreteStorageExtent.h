#pragma once
// "QEL_ConcreteStorageExtent": the chunks of the drives, read live through
// the "GetPartition" routine on every request and never cached. An
// enumeration lists the chunks that hold a place in a group; a get finds
// any chunk of a logical drive and the spare chunks too.

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/extents/ChunkExtentClass.h"

HHR_NAMESPACE_BEGIN

class QELConcreteStorageExtent : public ChunkExtentClass {
 public:
  // A get without "DeviceID": code 20 "Key is not proper for  <class>
  // getInstance". A DeviceID whose first three parts do not each begin with
  // a number names no drive and finds nothing.
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& chunks) override;
};

HHR_NAMESPACE_END
