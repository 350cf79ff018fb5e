#pragma once
// The tiering tree as the live classes read it: re-read from the driver,
// then its adapter, when the library counts a controller; and the
// enumeration over one kind of its objects, under the library lock.
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"

TVX_NAMESPACE_BEGIN

// Null when the library counts no controller or holds no adapter. Call it
// holding a TvxLibraryLock and read the tree under the same lock.
zelt::ZeltAdapter* refreshedTieringAdapter();

// Gives each instance from `from` on the request's host and namespace and
// its own class.
void placeUnder(const CIMObjectPath& request, std::vector<CIMInstance>& instances, size_t from);

// Re-reads the tree and calls `visit(object, out)` for each object of `kind`
// in tree order; false (nothing visited) when there is no adapter.
template <typename Object, typename Visit>
bool collectLive(const CIMObjectPath& path, std::vector<CIMInstance>& out, const char* kind, Visit visit) {
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = refreshedTieringAdapter();
  if (adapter == nullptr) return false;
  const size_t first = out.size();
  zelt::forEachOfKind<Object>(adapter, kind, [&](Object& object) { visit(object, out); });
  placeUnder(path, out, first);
  return true;
}

TVX_NAMESPACE_END
