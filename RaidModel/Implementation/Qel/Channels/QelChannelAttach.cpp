/*
 * Keeps one channel's controller record as raw bytes in an object that the channel owns, and
 * answers from that copy. Construction hands the object to the channel and then fills the bytes
 * from an API record or from another attachment; later reads go through word(), which takes a byte
 * position. Serialization writes the two flags and the record's words by name, while the identify
 * walks the channel's device tree and uses no record data.
 */
#include "RaidModel/Implementation/Qel/Channels/QelChannelAttach.h"

#include <cstring>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

QelChannelAttach::QelChannelAttach(Channel* pChannelIN, const _tagREZ_CHANNEL_ENUM_INFO* info) : pChannel(pChannelIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelChannelAttach::QelChannelAttach(Channel * pChannelIN, ...)");
  // A null channel is tolerated: the object is then attached to nothing, and identifyDevice()
  // reports a bad parameter.
  if (pChannel != nullptr) pChannel->attach(this);
  if (info != nullptr) setRezInfo(info);
}

QelChannelAttach::QelChannelAttach(Channel* pChannelIN, const QelChannelAttach& right)
    : pChannel(pChannelIN), isPaused(right.isPaused), isClustered(right.isClustered) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelChannelAttach::QelChannelAttach(Channel * pChannelIN, const QelChannelAttach &right)");
  if (pChannel != nullptr) pChannel->attach(this);
  std::memcpy(rezChannelInfo, right.rezChannelInfo, kRecordSize);
  // The flag is derived again from the copied bytes, so it agrees with the record; isPaused has no
  // source there and comes from right alone.
  isClustered = word(CLUSTER_WORD) != 0;
}

QelChannelAttach::~QelChannelAttach() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelChannelAttach::~QelChannelAttach()");
}

bool QelChannelAttach::isInstanceOf(const char* name) const { return isClassName(name, "QelChannelAttach"); }

const char* QelChannelAttach::typeName() const { return "QelChannelAttach"; }

const char* QelChannelAttach::serializedName() const { return "QelChannelAttach"; }

uint32_t QelChannelAttach::word(size_t at) const { return recordU32(rezChannelInfo, at); }

void QelChannelAttach::setRezInfo(const _tagREZ_CHANNEL_ENUM_INFO* pChanInfoIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelChannelAttach::setRezInfo(const REZ_CHANNEL_ENUM_INFO *pChanInfoIN)");
  if (pChanInfoIN == nullptr) return;
  // The API record may be shorter than the copy, so the whole copy is cleared first; otherwise
  // words past its end could keep old values.
  std::memset(rezChannelInfo, 0, kRecordSize);
  std::memcpy(rezChannelInfo, pChanInfoIN, sizeof *pChanInfoIN);
  isClustered = word(CLUSTER_WORD) != 0;
}

void QelChannelAttach::writeTo(Writer* writer) const {
  Serializable::writeTo(writer);
  writer->writeBool("isPaused", isPaused);
  writer->writeBool("isClustered", isClustered);
  writer->writeUInt("numPortsMapped", word(PORTS_MAPPED));
  writer->writeUInt("rezChannelNumber", word(CHANNEL_NUMBER));
  writer->writeUInt("rezAdapterScsiID", word(ADAPTER_SCSI_ID));
  writer->writeUInt("rezTargetsAvailable", word(TARGETS_AVAILABLE));
  // Written as signed: a word of 0xFFFFFFFF goes out as -1, not 4294967295.
  writer->writeInt("rezPhysicalType", static_cast<int>(word(PHYSICAL_TYPE)));
  writer->writeInt("rezMaxUsageType", static_cast<int>(word(MAX_USAGE_TYPE)));
  writer->writeUInt("rezPartnerChanNum", word(PARTNER_CHANNEL));
  writer->writeUInt("rezPartnerScsiID", word(PARTNER_SCSI_ID));
  writer->writeInt("rezChannelStatus", static_cast<int>(word(CHANNEL_STATUS)));
  writer->writeUInt("rezMaxSpeedInMbps", word(MAX_SPEED));
}

Ret QelChannelAttach::identifyDevice(bool on) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelChannelAttach::identifyDevice()");
  Ret ret(RETURN_SUCCESS);
  try {
    if (pChannel == nullptr) {
      QEL_BAD_PARAMETER(ret, "pChannel==NULL", 0);
      return ret;
    }
    std::vector<RaidObject*> drives;
    pChannel->getChildren(drives, "QelHardDrive", true, true);
    for (RaidObject* drive : drives) {
      if (drive == nullptr || !drive->isInstanceOf("QelHardDrive")) continue;
      const Ret one = static_cast<PhysicalDevice*>(drive)->identifyDevice(on);
      // Only failures overwrite ret, so a later success cannot hide an earlier failure; with no
      // drives the result stays RETURN_SUCCESS.
      if (one.getReturn() != RETURN_SUCCESS) ret = one;
    }
  } catch (...) {
    // An exception ends the walk, so the drives after that point are not asked.
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

STOR_NAMESPACE_END
