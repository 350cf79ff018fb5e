/*
 * Gathers the objects of one class from a controller's live tree and from its predecessor's,
 * either by walking both trees in full or by looking up just the listed addresses that belong to
 * the live controller.
 */
#include "CIM_Providers/monitor/ComparisonLists.h"

#include "RaidModel/Interface/Adapter/Adapter.h"

CIM_NAMESPACE_BEGIN

ComparisonLists comparisonLists(STORLIB_NS::Adapter* live, STORLIB_NS::Adapter* previous,
                                const STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType,
                                const char* className) {
  ComparisonLists lists;
  const int32_t count = static_cast<int32_t>(addresses.getAddrCount());
  const bool targeted =
      live->getFeature(STORLIB_NS::featAifNotificationGrouping) != 0 && refreshType == NRM_EVENT_REFRESH_LISTED;
  if (!targeted) {
    live->getChildren(lists.live, className, true, true);
    previous->getChildren(lists.previous, className, true, true);
    return lists;
  }
  const STORID_T controller = live->getAddr2().adapterID;
  for (int32_t i = 0; i < count; ++i) {
    const STORLIB_NS::Addr address = addresses.getAddr(static_cast<unsigned long>(i));
    if (address.adapterID != controller) continue;
    // Both lists grow by one entry per matching address, nulls included, so equal indexes refer to
    // the same address; dropping a null from one side would shift every later pair.
    lists.previous.push_back(previous->getChild(address, true));
    lists.live.push_back(live->getChild(address, true));
  }
  return lists;
}

CIM_NAMESPACE_END
