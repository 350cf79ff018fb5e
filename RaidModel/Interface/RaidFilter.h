#pragma once
// The interface of a caller-defined filter for FilterCollection::apply: true
// keeps the object. The collection deletes the filter after its pass, through
// this interface, so the destructor is virtual.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidObject;

class RaidFilter {
 public:
  virtual bool accept_object(RaidObject* object) = 0;
  virtual ~RaidFilter() {}
};

STOR_NAMESPACE_END
