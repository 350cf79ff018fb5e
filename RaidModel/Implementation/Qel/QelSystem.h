#pragma once
// QelSystem: the controller family's System, the root of a live tree. It
// enumerates the controllers through the controller API, makes one
// QelAdapter per controller and lets it build its subtree. A rebuild takes
// the open read-only handle of each controller that is still there over from
// the library's previous tree (matched by serial number) instead of opening
// the controller again. A configuration playback plans its logical drives on
// the live system (QelPlaybackPlanner).

#include <vector>

#include "RaidModel/Implementation/Qel/QelPlaybackPlanner.h"
#include "RaidModel/Interface/System.h"
#include "rezapi/RezAdapterEnumInfo.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;

class QelSystem : public System, public QelPlaybackPlanner {
 public:
  QelSystem();
  ~QelSystem() override;
  QelSystem(const QelSystem&) = delete;
  QelSystem& operator=(const QelSystem&) = delete;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void descendantAdded(RaidObject* node) override;
  void descendantRemoved(RaidObject* node) override;

  // Every controller of the enumeration; storLib's current tree is searched
  // for handles to take over.
  void buildChildren(StorLib* storLib, Ret& ret) override;
  using System::buildChildren;
  void disableDebugLogging(Ret& ret) override;
  // Only the controller at that position of the enumeration; -2 when there
  // is none.
  void buildChildrenForSingleAdapter(StorLib* storLib, unsigned long index, Ret& ret) override;
  // Makes this system an independent copy of the other tree's controllers
  // with their channels and logical drives (nested ones become direct
  // children of their controller's copy).
  void replicateSystem(System* source) override;
  // The number of controllers the controller API enumerates now.
  unsigned long getControllerCount(StorLib* storLib, Ret& ret) override;

  // The n-th QelAdapter added below this system; null past the end.
  QelAdapter* getQelAdapter(unsigned long index) const;
  unsigned long getNumQelAdapters() const { return qelAdapterList.size(); }

  static unsigned int rezCountAdapterCallback(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record,
                                              void* context);
  static unsigned int rezEnumAdapterCallback(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record,
                                             void* context);

  std::vector<QelAdapter*> qelAdapterList;  // not owning

 private:
  // The enumeration status; records receives every controller's record.
  static unsigned int enumerate(std::vector<_tagREZ_ADAPTER_ENUM_INFO>& records);
  // The open read-only handle of the controller of record in storLib's
  // current tree, handed over to the caller; null when there is none.
  static void* takeOverHandle(StorLib* storLib, const _tagREZ_ADAPTER_ENUM_INFO& record);
  // Makes, adds and builds the controller of record at position index.
  // False when the search or the creation failed (-3 in ret).
  bool addController(StorLib* storLib, _tagREZ_ADAPTER_ENUM_INFO& record, unsigned long index, Ret& ret);
  // The copy of one controller with its channels and logical drives.
  QelAdapter* replicateAdapter(QelAdapter* source);
};

STOR_NAMESPACE_END
