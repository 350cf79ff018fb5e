/*
 * Builds, copies and serializes the drive object, and runs its pass-through, identify, self-test,
 * write-cache and progress operations. These depend on the attachment, which supplies the device
 * record and the pass-through path; without one they report a bad parameter and reach no
 * controller call. Self-tests share one helper, the cache query goes through the drive's own
 * pass-through, and progress is read from the controller's task list.
 */
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"

#include <memory>
#include <new>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelAttachmentCall.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned char kCachingPage = 8;
constexpr size_t kCachingFlags = 6;  // MODE SENSE(6) with DBD: header 4, page byte 2
constexpr unsigned char kWriteCacheEnabled = 0x04;

}  // namespace

QelHardDrive::QelHardDrive(QelAdapter* adapter, Channel* channel, unsigned long deviceId,
                           unsigned long long sizeInBlocks)
    : HardDrive(adapter, channel, deviceId, sizeInBlocks, EnumPhysicalDeviceState(0), "", "", "", "", false,
                EnumHardDriveCacheMode(4), false, false, false, "", false),
      qelAdapter(adapter) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelHardDrive::QelHardDrive(QelAdapter *, ...)");
  maxUsableBlocks = 0;
}

QelHardDrive::QelHardDrive(QelAdapter* adapter, Channel* channel, const QelHardDrive& other)
    : HardDrive(adapter, channel, other),
      qelAdapter(adapter),
      numUsableBlocks(other.numUsableBlocks),
      scsiID(other.scsiID),
      scsiLUN(other.scsiLUN),
      scsiDeviceType(other.scsiDeviceType),
      clusterState(other.clusterState),
      disksetID(other.disksetID) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelHardDrive::QelHardDrive(QelAdapter *, ...)");
  // maxUsableBlocks is a member of a base class, so it cannot stand in the initializer list and is
  // assigned here.
  maxUsableBlocks = other.maxUsableBlocks;
}

QelHardDrive::~QelHardDrive() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelHardDrive::~QelHardDrive()");
}

// Answers for its own name first, then for the base class names. Code that checks for "HardDrive"
// before a downcast relies on that second step.
bool QelHardDrive::isInstanceOf(const char* name) const {
  return isClassName(name, "QelHardDrive") || HardDrive::isInstanceOf(name);
}

const char* QelHardDrive::typeName() const { return "QelHardDrive"; }

void QelHardDrive::writeTo(Writer* w) const {
  HardDrive::writeTo(w);
  w->writeBlockT("maxUsableBlocks", maxUsableBlocks);
  w->writeULong("scsiID", scsiID);
  w->writeULong("scsiLUN", scsiLUN);
  w->writeULong("scsiDeviceType", scsiDeviceType);
  w->writeInt("clusterState", clusterState);
  w->writeULong("disksetID", disksetID);
  w->writeBool("taskInProgress", taskInProgress);
  w->writeBool("isCandidateSpare", isCandidateSpare);
  w->writeULong("pmState", pmState);
  w->writeULong("pmSupportedState", pmSupportedState);
  w->writeBool("nonSpinning", nonSpinning);
  w->writeBool("VandrellCapable", VandrellCapable);
  w->writeBool("VandrellAssigned", VandrellAssigned);
  w->writeBool("sataNCQEnabled", sataNCQEnabled);
  w->writeBool("ataSecuritySupport", ataSecuritySupport);
  w->writeBool("isOSPartitionPresent", isOSPartitionPresent);
  w->writeULong("blockSize", blockSize);
}

// Omits scsiID, scsiLUN, scsiDeviceType, clusterState, disksetID, taskInProgress and
// ataSecuritySupport, which writeTo adds. The two lists are separate, so a new field meant for
// both has to be entered twice.
void QelHardDrive::writeToXML(Writer* w) const {
  HardDrive::writeToXML(w);
  w->writeBlockT("maxUsableBlocks", maxUsableBlocks);
  w->writeBool("isCandidateSpare", isCandidateSpare);
  w->writeULong("pmState", pmState);
  w->writeULong("pmSupportedState", pmSupportedState);
  w->writeBool("nonSpinning", nonSpinning);
  w->writeBool("VandrellCapable", VandrellCapable);
  w->writeBool("VandrellAssigned", VandrellAssigned);
  w->writeBool("sataNCQEnabled", sataNCQEnabled);
  w->writeBool("isOSPartitionPresent", isOSPartitionPresent);
  w->writeULong("blockSize", blockSize);
}

// The type is checked by name before the cast, so an attachment of another kind gives null just
// like a missing one.
QelPhysicalDeviceAttach* QelHardDrive::attachment() const {
  Serializable* a = pAttachment;
  return a != nullptr && a->isInstanceOf("QelPhysicalDeviceAttach") ? static_cast<QelPhysicalDeviceAttach*>(a)
                                                                    : nullptr;
}

// The outcome comes back in two places: ret tells how the call went, while command carries the
// SCSI and SRB status and the data read. A caller that must know whether the drive took the
// command, such as sendPacket, checks both.
Ret QelHardDrive::scsiPassThruCommand(SCSICommand& command) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::scsiPassThruCommand()");
  Ret ret;
  QelPhysicalDeviceAttach* attach = attachment();
  if (attach == nullptr) {
    QEL_BAD_PARAMETER(ret, "Hard drive object had no attachment", 0);
    return ret;
  }
  StorDebugTracer callTracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                             "QelHardDrive::scsiPassThruCommand()  calling doScsiPassThru()");
  attach->doScsiPassThru(command, ret);
  return ret;
}

Ret QelHardDrive::identifyDevice(bool on) {
  return qelAttachmentCall(*this, "QelHardDrive::identifyDevice(bool)", "pAttach==NULL",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.identifyDevice(on, ret); });
}

// Common path of the four self-test operations, which differ in the code, the texts and whether
// the caller receives state. The reference is captured by the lambda, so the API fills the
// caller's object directly.
Ret QelHardDrive::diskDiagnostic(const char* traceName, unsigned int code, const char* callText,
                                 DISK_DIAGNOSTIC_STATE& state) {
  return deviceOperation(traceName, "Hard drive object had no attachment", callText,
                         [&](void* handle, QelPhysicalDeviceAttach& attach) {
                           return RezOnlineDiskDiagnostic(handle, attach.rezDevice(), code, &state);
                         });
}

Ret QelHardDrive::startDiskDiagnostic(EnumDiskDiagType type) {
  // Type 1 starts the short test and type 2 the extended one; other values start the default test.
  const unsigned int code = type == 1 ? REZ_SELFTEST_START_SHORT
                                      : type == 2 ? REZ_SELFTEST_START_EXTENDED : REZ_SELFTEST_DEFAULT;
  // The API call takes a state record for every code; a start has no use for its content.
  DISK_DIAGNOSTIC_STATE discarded{};
  return diskDiagnostic("QelHardDrive::startDiskDiagnostic()", code, "RezOnlineDiskDiagnostic(START)", discarded);
}

Ret QelHardDrive::abortDiskDiagnostic() {
  DISK_DIAGNOSTIC_STATE discarded{};
  return diskDiagnostic("QelHardDrive::abortDiskDiagnostic()", REZ_SELFTEST_ABORT, "RezOnlineDiskDiagnostic(ABORT)",
                        discarded);
}

Ret QelHardDrive::getDiskDiagnosticProgress(DISK_DIAGNOSTIC_STATE& state) {
  return diskDiagnostic("QelHardDrive::getDiskDiagnosticProgress()", REZ_SELFTEST_PROGRESS,
                        "RezOnlineDiskDiagnostic(GET_PROGRESS)", state);
}

Ret QelHardDrive::getDiskDiagnosticResults(DISK_DIAGNOSTIC_STATE& state) {
  return diskDiagnostic("QelHardDrive::getDiskDiagnosticResults()", REZ_SELFTEST_RESULTS,
                        "RezOnlineDiskDiagnostic(GET_RESULTS)", state);
}

Ret QelHardDrive::GetWriteCacheSetting() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::GetWriteCacheSetting()");
  // Without support no command is sent and writeCacheEnable keeps its value, as it does when the
  // pass-through fails.
  if (!writeCacheEnableSupported) return Ret();
  SCSICommand modeSense;
  modeSense.initModeSense(kCachingPage);
  Ret ret = scsiPassThruCommand(modeSense);
  if (ret.getReturn() != RETURN_SUCCESS) return ret;
  QelTracePrintf(" doScsiPassThru- successful");
  // The flag byte is tested for bit 0x04: a value of 0x14 gives 4, so the cache is on and the mode
  // becomes 0; 0x10 gives 0 and mode 1. Enabled is the lower number here.
  const bool enabled = (modeSense.readData.getByte(kCachingFlags) & kWriteCacheEnabled) != 0;
  writeCacheEnable = EnumHardDriveCacheMode(enabled ? 0 : 1);
  return ret;
}

int QelHardDrive::getSCSIPowerManagementState() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::getSCSIPowerManagementState()");
  return 0;
}

Ret QelHardDrive::getProgress(Progress& progress) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::getProgress(Progress&)");
  Ret ret;
  try {
    QelPhysicalDeviceAttach* attach = attachment();
    if (attach == nullptr) {
      QEL_BAD_PARAMETER(ret, "pAttach==NULL", 0);
      return ret;
    }
    // The address is filled in before the task query, so progress names the drive even when no
    // task is found or the query fails.
    Addr* where = progress.getDeviceAddr();
    if (getAdapter() != nullptr) where->setAdapterID(getAdapter()->getAddr2().adapterID);
    if (getChannel() != nullptr) where->setChannelID(getChannel()->getAddr2().channelID);
    where->setDeviceID(getAddr2().deviceID);

    void* handle = qelAdapter != nullptr ? qelAdapter->getHandle() : nullptr;
    // The API gets a pointer to a copy, so nothing it writes there can alter the attachment's
    // record.
    REZ_STORAGE_DEVICE device = *attach->rezDevice();
    unsigned int count = 1;
    std::unique_ptr<REZ_TASK_DESCRIPTOR[]> tasks(new (std::nothrow) REZ_TASK_DESCRIPTOR[1]);
    if (!tasks) {
      QEL_RESOURCE_ERROR(ret, "new REZ_TASK_DESCRIPTOR failed");
      return ret;
    }
    unsigned int status = RezGetTaskList(handle, &device, nullptr, tasks.get(), &count, REZ_TASK_DESCRIPTOR_SIZE);
    // The first call has room for one descriptor. When that is too small, count holds the number
    // needed: with 3 tasks, an array of 3 is allocated and the call repeated with three times the
    // descriptor size. There is one repeat only; a list that outgrows it ends as an API error.
    if (status == REZ_STS_BUFFER_TOO_SMALL) {
      tasks.reset(new (std::nothrow) REZ_TASK_DESCRIPTOR[count]);
      if (!tasks) {
        QEL_RESOURCE_ERROR(ret, "new REZ_TASK_DESCRIPTOR[numRezTDs]");
        return ret;
      }
      status = RezGetTaskList(handle, &device, nullptr, tasks.get(), &count, count * REZ_TASK_DESCRIPTOR_SIZE);
    }
    if (status != REZ_STS_SUCCESS) {
      QEL_API_ERROR(ret, "RezGetTaskList()", status);
      ret.setUnsignedReturn(count);
      ret.setSignedReturn(0);
      return ret;
    }
    // An idle drive ends here, with the task ID and type in progress as the caller passed them.
    if (count == 0) return ret;
    // Only the first task of the list is reported. Its ID and type must be set before
    // QelGetTaskDetails, which receives progress but not the descriptor.
    progress.setTaskID(recordU32(tasks[0].bytes, 0));
    progress.setType(QelGetTaskType(&tasks[0]));
    QelGetTaskDetails(handle, progress, ret);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelHardDrive::getProgress(ProgressCollection& progresses) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::getProgress(ProgressCollection&)");
  Progress progress;
  Ret ret = getProgress(progress);
  // The return code alone decides: whether a task was found is not checked, so an entry can carry
  // just the drive's address. A failed query adds nothing.
  if (ret.getReturn() == RETURN_SUCCESS) progresses.add(progress);
  return ret;
}

STOR_NAMESPACE_END
