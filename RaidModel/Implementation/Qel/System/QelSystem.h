#pragma once
// QelSystem: the controller family's System, the root of a live tree. It
// enumerates the controllers through the controller API, makes one
// QelAdapter per controller and lets it build its subtree. A rebuild takes
// the open read-only handle of each controller that is still there over from
// the library's previous tree (matched by serial number) instead of opening
// the controller again. A configuration playback plans its logical drives on
// the live system (QelPlaybackPlanner).

#include <cstdio>
#include <vector>

#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Interface/Tree/System.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class HardDrive;
class LogicalDrive;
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

  // ---- Configuration playback (one at a time in a process) --------------
  // Plays pNewSystemIN, read from a saved configuration, onto the
  // controllers of this live tree (curSystemIN is this tree), logging every
  // step to logFile: slot-ID mapping, safety check, then per controller its
  // settings, logical drives and drive settings.
  Ret compareConfig(StorLib* storLib, System& pNewSystemIN, System& curSystemIN, char* logFile,
                    EnumForceOption force, bool slotIDFlag) override;
  // Gives input drives and chunks the channel and device IDs of the live
  // drives in the same enclosure slots; false when the playback must stop.
  bool assignDeviceIDfromSlotID(System& pNewSystemIN, System& curSystemIN);
  // True when the input configuration fits the live controllers unforced.
  bool isSafeConfig(System& pNewSystemIN, System& curSystemIN);
  // The 26-character playback time stamp written into timeEntry (27 bytes).
  static char* getTime(char* timeEntry);
  static void closeFileHandle(FILE* fp);

  FILE* playbackLog = nullptr;  // open while compareConfig runs

  std::vector<QelAdapter*> qelAdapterList;  // not owning

 private:
  // ---- Playback steps; false: the playback stops with ret ---------------
  // Writes the time stamp, three blanks and the body.
  void logLine(const char* bodyFormat, ...) __attribute__((format(printf, 2, 3)));
  // The last controller of this tree with that controllerID (a rebuild
  // appends the new objects after the old ones); null when there is none.
  static Adapter* lastAdapterWithID(const System& system, unsigned long controllerID);
  // A failure under the force option: true (retFlag set) when it is
  // tolerated and the playback goes on.
  bool tolerated(bool toleratedByForce);
  bool playController(Adapter* input, Ret& ret);
  void logVersionMismatches(Adapter* input, Adapter* live);
  bool applyControllerSettings(Adapter* input, Adapter* live, Ret& ret);
  bool playLogicalDrives(Adapter* input, unsigned long controllerID, Ret& ret);
  bool playRaidVolume(LogicalDrive* volume, unsigned long controllerID, Ret& ret);
  bool playPowerManagement(LogicalDrive* input, LogicalDrive* live, unsigned long controllerID, Ret& ret);
  bool playPhysicalDrives(Adapter* input, Adapter* live, Ret& ret);
  bool playDriveSettings(HardDrive* input, HardDrive* live, Adapter* liveController, Ret& ret);
  // The lines of a saved enclosure slot that no live drive is in (the two
  // steps of the slot-ID mapping label the slot differently), and of drive
  // lists of unequal length.
  void logSlotNotPresent(unsigned long enclosureID, unsigned long slotID, const char* slotLabel);
  void logUnequalDrives(int controllerID);
  void logMissingDrive(int controllerID, const HardDrive* drive);
  void logMissingController(const Adapter* input);
  // The playback stopped: the controllers it had begun to change, by ID.
  void logChangedControllers(const std::vector<unsigned long>& controllerIDs);
  static HardDrive* liveDriveWithID(const Adapter* live, unsigned long deviceID);
  bool mapDrivesBySlot(Adapter* input, Adapter* live);
  bool mapChunksBySlot(Adapter* input, Adapter* live);
  bool isSafeController(Adapter* input, Adapter* live);
  bool fitsPlannedSpace(LogicalDrive* input, Adapter* live, int controllerID);

  // The live logical drive that a dedicated spare of the saved drive
  // inputTarget protects; null when there is none.
  LogicalDrive* liveTargetOf(const LogicalDrive* inputTarget, Adapter* liveController) const;

  // The saved logical-drive IDs of the drives this playback created on the
  // controller being played, in creation order (the live controller lists
  // them at the same positions).
  std::vector<unsigned long> createdLogicalDrives;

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
