#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"

#include <string.h>

#include <string>

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kTraceConstruct = 0x8020;
constexpr uint32_t kFlagForcedOnline = 1u << 6;
constexpr uint32_t kFlagNoBuild = 1u << 7;

int raid5EEStateFrom(uint32_t flags) {
  if ((flags & 2) != 0) return 1;
  if ((flags & 1) != 0) return 2;
  if ((flags & 4) != 0) return 3;
  return 0;
}

}  // namespace

QelBasicLogicalDrive::QelBasicLogicalDrive(QelLogicalDriveInfo* infoIN, QelAdapter* adapterIN, unsigned long id,
                                           EnumRaidLevel raidLevelIN, unsigned long long dataSpaceIN,
                                           unsigned long long paritySpaceIN, EnumLogicalDeviceState stateIN,
                                           bool blockedAccessIN)
    : QelBasicLogicalDrive(infoIN, adapterIN, id, raidLevelIN, dataSpaceIN, paritySpaceIN, stateIN, blockedAccessIN,
                           nullptr) {}

QelBasicLogicalDrive::QelBasicLogicalDrive(QelLogicalDriveInfo* infoIN, QelAdapter* adapterIN, unsigned long id,
                                           EnumRaidLevel raidLevelIN, unsigned long long dataSpaceIN,
                                           unsigned long long paritySpaceIN, EnumLogicalDeviceState stateIN,
                                           bool blockedAccessIN, QelMemberVisits* outerVisits)
    : BasicLogicalDrive(adapterIN, nullptr, id, stateIN, raidLevelIN, dataSpaceIN, paritySpaceIN, blockedAccessIN,
                        EnumLogicalDriveCacheMode(0), false, false),
      qelAdapter(adapterIN),
      info(infoIN) {
  StorDebugTracer tracer(STORLIB_QEL, kTraceConstruct, "QelBasicLogicalDrive::QelBasicLogicalDrive()");
  subState = 0x7fffffff;
  if (info == nullptr) return;
  // A top-level drive's own record counts as visited, so that a member
  // naming it is skipped; a nested drive's was visited by the outer build.
  if (outerVisits != nullptr) {
    memberVisits = outerVisits;
  } else {
    ownVisits.firstVisit(info);
  }
  if (info->u32(CI_DEVICE_MEMBERS) != 0) {
    createChunks(info, 0, 0);
  } else {
    addMembers();
  }
  memberVisits = &ownVisits;
  const uint32_t flags = info->u32(LDI_FLAGS);
  if (raidLevelIN == RAID5EE) raid5EEState = raid5EEStateFrom(flags);
  forceOnlineFlags = info->u32(LDI_FORCE_ONLINE);
  forcedOnline = (flags & kFlagForcedOnline) != 0;
  noBuild = (flags & kFlagNoBuild) != 0;
  info->setLogicalDrive(this);
}

QelBasicLogicalDrive::QelBasicLogicalDrive(QelAdapter* newAdapter, QelBasicLogicalDrive* source,
                                           QelLogicalDriveInfo* newInfo)
    : BasicLogicalDrive(*source), qelAdapter(newAdapter), info(newInfo) {
  StorDebugTracer tracer(STORLIB_QEL, kTraceConstruct, "QelBasicLogicalDrive::QelBasicLogicalDrive()");
  adapter = newAdapter;
  memcpy(logicalName, source->logicalName, sizeof logicalName);
  disksetID = source->disksetID;
  rezSnapshotTopContainer = source->rezSnapshotTopContainer;
  // The replica's record speaks for the replica, not for the source.
  if (info != nullptr) info->relink(this);
  replicateChunks(source);
  ownedSecondLevel = true;
  for (QelLogicalDriveInfo* member : source->secondLevel) {
    auto* copy = new QelLogicalDriveInfo(*member);
    copy->relink(this);
    secondLevel.push_back(copy);
  }
  replicateSpares(source);
}

void QelBasicLogicalDrive::replicateChunks(QelBasicLogicalDrive* source) {
  std::vector<RaidObject*> chunks;
  source->getChildren(chunks, "QelChunk", true, true);
  for (RaidObject* node : chunks) {
    const QelChunk* chunk = static_cast<const QelChunk*>(node);
    Addr at(qelAdapter->getAddr2().getAdapterID());
    at.setChannelID(chunk->getAddr2().channelID);
    at.setDeviceID(chunk->getAddr2().deviceID);
    RaidObject* found = qelAdapter->getChild(at, true);
    if (found == nullptr || !found->isInstanceOf("HardDrive")) {
      QelTracePrintf("QelBasicLogicalDrive():QelhardDrive object is null");
      continue;
    }
    HardDrive* drive = static_cast<HardDrive*>(found);
    addChild(new QelChunk(qelAdapter, chunk, this, drive));
    drive->addChild(new QelChunk(qelAdapter, chunk, this, drive));
  }
}

void QelBasicLogicalDrive::replicateSpares(QelBasicLogicalDrive* source) {
  for (HardDrive* spare : source->getAssignedSpareVector()) {
    if (spare == nullptr) continue;
    Addr at(qelAdapter->getAddr2().getAdapterID());
    at.setChannelID(spare->getAddr2().channelID);
    at.setDeviceID(spare->getAddr2().deviceID);
    RaidObject* found = qelAdapter->getChild(at, true);
    if (found != nullptr && found->isInstanceOf("HardDrive")) static_cast<HardDrive*>(found)->addAssignedLogical(this);
  }
}

QelBasicLogicalDrive::~QelBasicLogicalDrive() {
  StorDebugTracer tracer(STORLIB_QEL, kTraceConstruct, "QelBasicLogicalDrive::~QelBasicLogicalDrive()");
  if (ownedSecondLevel) {
    for (QelLogicalDriveInfo* copy : secondLevel) delete copy;
  }
  // A record still linked to this drive must not lead a later refresh or
  // write to it.
  if (info != nullptr && info->logicalDrive == this) info->relink(nullptr);
}

bool QelBasicLogicalDrive::isInstanceOf(const char* name) const {
  return isClassName(name, "QelBasicLogicalDrive") || BasicLogicalDrive::isInstanceOf(name);
}

const char* QelBasicLogicalDrive::typeName() const { return "QelBasicLogicalDrive"; }

void QelBasicLogicalDrive::writeTo(Writer* writer) const {
  LogicalDrive::writeTo(writer);
  writer->writeULong("disksetID", disksetID);
  writer->writeString("logicalName", logicalName);
  writer->writeBool("quickInit", quickInit);
  writer->writeBool("unconfig", unconfig);
  writer->writeBool("readOnly", readOnly);
  writer->writeBool("locked", locked);
  writer->writeBool("forcedOnline", forcedOnline);
  writer->writeBool("noBuild", noBuild);
  writer->writeInt("readCacheMode", readCacheMode);
  writer->writeInt("writeCacheSetting", writeCacheSetting);
  writer->writeInt("readCacheSetting", readCacheSetting);
  // The count itself: the monitor reads the attribute back as a count.
  writer->writeInt("badBlockCount", badBlockCount);
  if (rezSnapshotTopContainer != kNoSnapshotTop) writer->writeULong("rezSnapshotTopContainer", rezSnapshotTopContainer);
  if (!secondLevel.empty()) {
    std::string numbers;
    for (const QelLogicalDriveInfo* member : secondLevel) {
      if (!numbers.empty()) numbers += ',';
      numbers += std::to_string(member->containerNumber());
    }
    writer->writeString("rezSecContainers", numbers.c_str());
  }
  writer->writeULong("forceOnlineFlags", forceOnlineFlags);
  if (info != nullptr) info->writeTo(writer);
}

void QelBasicLogicalDrive::writeToXML(Writer* writer) const {
  LogicalDrive::writeToXML(writer);
  writer->writeString("logicalName", logicalName);
  writer->writeInt("writeCacheSetting", writeCacheSetting);
  writer->writeInt("readCacheSetting", readCacheSetting);
}

Ret QelBasicLogicalDrive::identifyDevice(bool on) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelBasicLogicalDrive::identifyDevice()");
  Ret ret(RETURN_SUCCESS);
  std::vector<RaidObject*> chunks;
  getChildren(chunks, "QelChunk", true, true);
  for (RaidObject* node : chunks) {
    HardDrive* drive = static_cast<Chunk*>(node)->getProviderHardDrive();
    if (drive == nullptr) continue;
    Ret one = drive->identifyDevice(on);
    if (one.getReturn() != RETURN_SUCCESS) ret = one;
  }
  return ret;
}

Ret QelBasicLogicalDrive::setTaskPriority(unsigned long taskID, EnumPriorityLevel priority) {
  if (qelAdapter == nullptr) return Ret(-2);
  return qelAdapter->setTaskPriority(taskID, priority);
}

Ret QelBasicLogicalDrive::getProgress(Progress& progress) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelBasicLogicalDrive::getProgress()");
  Ret ret(RETURN_SUCCESS);
  progress.getDeviceAddr()->setAdapterID(qelAdapter->getAddr2().getAdapterID());
  progress.getDeviceAddr()->setLogicalDriveID(getAddr2().logicalDriveID);
  QelGetLogicalDriveProgress(qelAdapter->getHandle(), info, progress, ret);
  return ret;
}

Ret QelBasicLogicalDrive::getProgress(ProgressCollection& tasks) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelBasicLogicalDrive::getProgress()");
  Ret ret(RETURN_SUCCESS);
  try {
    Progress progress;
    progress.getDeviceAddr()->setAdapterID(qelAdapter->getAddr2().getAdapterID());
    progress.getDeviceAddr()->setLogicalDriveID(getAddr2().logicalDriveID);
    void* handle = qelAdapter->getHandle();
    if (!secondLevel.empty()) {
      QelGetLogicalDriveProgress(handle, info, progress, ret);
      for (QelLogicalDriveInfo* member : secondLevel) QelGetLogicalDriveProgress(handle, member, progress, ret);
    } else if (raidLevel == RAID_VOLUME) {
      QelGetLogicalDriveProgress(handle, info, progress, ret);
      for (size_t i = 0; ret.getReturn() == RETURN_SUCCESS && i < children.size(); ++i) {
        RaidObject* child = children[i];
        if (child == nullptr) {
          QelTracePrintf("getProgress():QelLogicalDrive object is null");
        } else if (std::string(child->typeName()) == "QelBasicLogicalDrive") {
          QelGetLogicalDriveProgress(handle, static_cast<QelBasicLogicalDrive*>(child)->info, progress, ret);
        }
      }
    } else {
      QelGetLogicalDriveProgress(handle, info, progress, ret);
    }
    if (static_cast<int>(progress.getType()) != 0) tasks.add(progress);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

STOR_NAMESPACE_END
