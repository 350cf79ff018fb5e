// QelSystem's copy of another tree: controllers, their channels (which copy
// their drives and enclosures) and their logical drives, each made with its
// class's replication constructor, so that the copy and the source can be
// destroyed in either order.
#include <memory>
#include <vector>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSATAChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSCSIChannel.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

STOR_NAMESPACE_BEGIN

namespace {

// Every node of that kind below root, in the unsorted flat view's order.
std::vector<RaidObject*> nodesOfKind(RaidObject* root, const char* className) {
  FilterCollection view(root);
  view.apply(className, false);
  std::vector<RaidObject*> nodes;
  for (unsigned long i = 0; i < view.size(); ++i) nodes.push_back(view.elementAt(static_cast<int>(i)));
  return nodes;
}

template <typename ChannelT>
void replicateChannels(QelAdapter* source, QelAdapter* copy, const char* className) {
  for (RaidObject* node : nodesOfKind(source, className)) {
    copy->addChild(new ChannelT(copy, static_cast<ChannelT*>(node)));
  }
}

}  // namespace

QelAdapter* QelSystem::replicateAdapter(QelAdapter* source) {
  std::unique_ptr<QelAdapter> owned(new QelAdapter(*source));
  QelAdapter* copy = owned.get();
  replicateChannels<QelSASChannel>(source, copy, "QelSASChannel");
  replicateChannels<QelSATAChannel>(source, copy, "QelSATAChannel");
  replicateChannels<QelSCSIChannel>(source, copy, "QelSCSIChannel");
  // Every logical drive, nested ones included, becomes a direct child of the
  // copied controller; the copied records belong to the copied controller.
  for (RaidObject* node : nodesOfKind(source, "QelBasicLogicalDrive")) {
    auto* drive = static_cast<QelBasicLogicalDrive*>(node);
    QelLogicalDriveInfo* info = nullptr;
    if (drive->getInfo() != nullptr) {
      info = new QelLogicalDriveInfo(*drive->getInfo());
      copy->ldInfoList.push_back(info);
    }
    copy->addChild(new QelBasicLogicalDrive(copy, drive, info));
  }
  return owned.release();
}

void QelSystem::replicateSystem(System* source) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::replicateSystem(System *system)");
  if (getChildCount() != 0) {
    deleteAllChildren();
    adapters.clear();
    qelAdapterList.clear();
  }
  if (source == nullptr) return;
  const unsigned long count = source->getNumAdapters();
  for (unsigned long k = 0; k < count; ++k) {
    RaidObject* found = source->getObject(k, STORID_UNSET, STORID_UNSET, STORID_UNSET, STORID_UNSET);
    if (found == nullptr || !found->isInstanceOf("QelAdapter")) continue;
    addChild(replicateAdapter(static_cast<QelAdapter*>(found)));
  }
}

STOR_NAMESPACE_END
