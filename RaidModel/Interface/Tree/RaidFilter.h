#pragma once
// The interface of a caller-defined filter for FilterCollection::apply: true
// keeps the object. The collection deletes the filter after its pass, through
// this interface, so the destructor is virtual.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidObject;

class RaidFilter {
 public:
#if defined(STOR_FLAVOUR_ZELT)
  // The tiering library's base filter keeps nothing; derived filters decide.
  virtual bool accept_object(RaidObject*) { return false; }
#else
  virtual bool accept_object(RaidObject* object) = 0;
#endif
  virtual ~RaidFilter() {}
};

STOR_NAMESPACE_END
