// The pool wrappers over the tiering adapter, and the members of a pool.
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"

#include "CIM_Providers/tvx/wrappers/TvxAdapterCall.h"
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

TVX_NAMESPACE_BEGIN

unsigned int VandrellProVirtualPool::CreateVirtualPool(zelt::VirtualPoolSpec& spec, zelt::Ret& ret) {
  KyvTrace("Entering VandrellProVirtualPool::CreateVirtualPool()");
  // The lambda passes on the caller's own record, whereas ModifyVirtualPool takes a const one and
  // has to copy it.
  return callTieringAdapter("VandrellProVirtualPool::CreateVirtualPool", "createVirtualPool", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.createVirtualPool(spec); });
}

unsigned int VandrellProVirtualPool::ModifyVirtualPool(unsigned int poolId, const zelt::VirtualPoolSpec& spec,
                                                       zelt::Ret& ret) {
  KyvTrace("Entering VandrellProVirtualPool::ModifyVirtualPool()");
  // The adapter translates the level in its record: it gets a copy.
  zelt::VirtualPoolSpec copy = spec;
  // Capturing the copy by reference is enough, because callTieringAdapter runs the lambda before
  // it returns.
  return callTieringAdapter("VandrellProVirtualPool::ModifyVirtualPool", "modifyVirtualPool", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.modifyVirtualPool(poolId, copy); });
}

// A result of 3 has several causes: a nonzero library code, no adapter, or an exception. Only in
// the first case does ret hold the code behind it.
unsigned int VandrellProVirtualPool::DeleteVirtualPool(unsigned int poolId, zelt::Ret& ret) {
  KyvTrace("Entering VandrellProVirtualPool::DeleteVirtualPool()");
  return callTieringAdapter("VandrellProVirtualPool::DeleteVirtualPool", "deleteVirtualPool", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.deleteVirtualPool(poolId); });
}

// Goes through queryMembers instead of callTieringAdapter, since a query has no Ret to pass back.
// Success means that the tree was searched, not that something was found: an id that no pool has
// answers 0 and adds nothing to out.
unsigned int VandrellProVirtualPool::GetPoolMembers(unsigned int poolId, std::vector<CIMInstance>& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering VandrellProVirtualPool::GetPoolMembers :- poolId : %d", static_cast<int>(poolId));
  // The lambda supplies the id that is compared with poolId, and appendPoolMembers runs for each
  // pool that matches.
  const unsigned int result = queryMembers<zelt::ZeltVirtualPool>(
      "VandrellProVirtualPool::GetPoolMembers", "VirtualPool", poolId,
      [](const zelt::ZeltVirtualPool& pool) { return pool.getVirtualPoolID(); }, appendPoolMembers, out);
  KyvTrace("Exiting VandrellProVirtualPool::GetPoolMembers ");
  return result;
}

TVX_NAMESPACE_END
