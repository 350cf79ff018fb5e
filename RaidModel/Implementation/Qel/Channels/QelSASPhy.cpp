/*
 * Fills a SAS PHY object from one of two raw records, a controller PHY entity or a disk's PHY
 * descriptor, by reading fixed byte positions. Both constructors end up setting the same link
 * attributes, but only the controller one also loads the error counters, which can be renewed
 * later through the update method. The equaliser query is the one operation that calls the
 * controller, and it needs the PHY's parent to be the adapter object.
 */
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/settings/RezTuning.h"

STOR_NAMESPACE_BEGIN

namespace {

// Positions in the controller PHY entity.
enum : size_t {
  // The four 4-byte counters start at byte 64 and so end at byte 79, the last byte of the entity.
  ENT_INITIATOR = 2, ENT_TARGET = 3, ENT_ADDRESS = 12, ENT_PHY = 20, ENT_NEG_RATE = 29, ENT_HW_MIN = 30,
  ENT_HW_MAX = 31, ENT_CHANGE_COUNT = 32, ENT_ATTACHED_TYPE = 36, ENT_ATTACHED_INITIATOR = 38,
  ENT_ATTACHED_TARGET = 39, ENT_ATTACHED_ADDRESS = 48, ENT_ATTACHED_PHY = 56, ENT_COUNTERS = 64
};
// Positions in a disk's PHY descriptor.
enum : size_t {
  // The two rate bytes at 32 and 33 each pack a programmed rate in the upper four bits and a
  // hardware rate in the lower four.
  DISK_PHY_ID = 1, DISK_ATTACHED_TYPE = 4, DISK_NEG_RATE = 5, DISK_ATTACHED_INITIATOR = 6,
  DISK_ATTACHED_TARGET = 7, DISK_ADDRESS = 8, DISK_ATTACHED_ADDRESS = 16, DISK_ATTACHED_PHY = 24,
  DISK_MIN_RATES = 32, DISK_MAX_RATES = 33
};

}  // namespace

// The caller must supply room for 17 characters. The high half of each byte is written first, so
// 0x5A becomes "5A".
void qelSasAddressText(const unsigned char* bytes, char* text) {
  static const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < 8; ++i) {
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0x0F];
  }
  text[16] = '\0';
}

QelSASPhy::QelSASPhy(const _REZ_SAS_PHY_ENTITY* pSasInfoIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSASPhy::QelSASPhy(const REZ_SAS_ADAPTER_PHY_INFO *pSasInfoIN)");
  // A null record leaves every attribute as the base class set it.
  if (pSasInfoIN == nullptr) return;
  const unsigned char* e = pSasInfoIN->bytes;
  initiatorProtocols = e[ENT_INITIATOR];
  targetProtocols = e[ENT_TARGET];
  qelSasAddressText(e + ENT_ADDRESS, SASaddress);
  addr2.sasPhyID = e[ENT_PHY];
  negPhyLinkRate = EnumSASNegotiatedLinkRate(e[ENT_NEG_RATE]);
  hwMinPhyLinkRate = EnumSASHardwareLinkRate(e[ENT_HW_MIN]);
  hwMaxPhyLinkRate = EnumSASHardwareLinkRate(e[ENT_HW_MAX]);
  phyChangeCount = e[ENT_CHANGE_COUNT];
  attachedDeviceType = EnumSASDeviceType(e[ENT_ATTACHED_TYPE]);
  attachedInitiatorProtocols = e[ENT_ATTACHED_INITIATOR];
  attachedTargetProtocols = e[ENT_ATTACHED_TARGET];
  qelSasAddressText(e + ENT_ATTACHED_ADDRESS, attachedSASaddress);
  attachedPhyID = e[ENT_ATTACHED_PHY];
  progMinPhyLinkRate = EnumSASProgrammedLinkRate(kControllerProgMin);
  progMaxPhyLinkRate = EnumSASProgrammedLinkRate(kControllerProgMax);
  virtualPhy = false;
  pathTimeout = 0;
  routingType = EnumSASRoutingType(0);
  // The first fill uses the same method as later refreshes, so both read the counters from the
  // same positions.
  updateSASPhyErrorLogs(pSasInfoIN);
}

QelSASPhy::QelSASPhy(const _REZ_SAS_DISK_PHY_INFO* pSasInfoIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSASPhy::QelSASPhy(const REZ_SAS_DISK_PHY_INFO *pSasInfoIN)");
  if (pSasInfoIN == nullptr) return;
  const unsigned char* d = pSasInfoIN->bytes;
  addr2.sasPhyID = d[DISK_PHY_ID];
  // The type sits in bits 4 to 6, and the mask drops bit 7: a byte of 0x90 gives 9 after the shift
  // and 1 after the mask.
  attachedDeviceType = EnumSASDeviceType((d[DISK_ATTACHED_TYPE] >> 4) & 0x07);
  negPhyLinkRate = EnumSASNegotiatedLinkRate(d[DISK_NEG_RATE] & 0x0F);
  attachedInitiatorProtocols = d[DISK_ATTACHED_INITIATOR];
  attachedTargetProtocols = d[DISK_ATTACHED_TARGET];
  qelSasAddressText(d + DISK_ADDRESS, SASaddress);
  qelSasAddressText(d + DISK_ATTACHED_ADDRESS, attachedSASaddress);
  attachedPhyID = d[DISK_ATTACHED_PHY];
  // A byte of 0x8A gives programmed rate 8 and hardware rate 10.
  progMinPhyLinkRate = EnumSASProgrammedLinkRate(d[DISK_MIN_RATES] >> 4);
  hwMinPhyLinkRate = EnumSASHardwareLinkRate(d[DISK_MIN_RATES] & 0x0F);
  progMaxPhyLinkRate = EnumSASProgrammedLinkRate(d[DISK_MAX_RATES] >> 4);
  hwMaxPhyLinkRate = EnumSASHardwareLinkRate(d[DISK_MAX_RATES] & 0x0F);
  // No protocol or change count is taken from the descriptor for the PHY itself, so these are set
  // to zero. The error-log fields are not touched on this path.
  initiatorProtocols = 0;
  targetProtocols = 0;
  phyChangeCount = 0;
  virtualPhy = false;
  pathTimeout = 0;
  routingType = EnumSASRoutingType(0);
}

QelSASPhy::~QelSASPhy() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelSASPhy::~QelSASPhy()");
}

bool QelSASPhy::isInstanceOf(const char* name) const {
  return isClassName(name, "QelSASPhy") || SASPhy::isInstanceOf(name);
}

const char* QelSASPhy::typeName() const { return "QelSASPhy"; }

const char* QelSASPhy::serializedName() const { return "SASPhy"; }

// Only the error-log fields change here, never the link state or the addresses. A null entity
// keeps the previous values.
void QelSASPhy::updateSASPhyErrorLogs(const _REZ_SAS_PHY_ENTITY* entity) {
  if (entity == nullptr) return;
  errorLogPhyID = entity->bytes[ENT_PHY];
  for (size_t i = 0; i < 4; ++i) errorLogCounters[i] = recordU32(entity->bytes, ENT_COUNTERS + 4 * i);
}

// The parent and the feature are checked before info is touched, so those two failures leave the
// caller's structure as it was. Once both checks pass, info is cleared, and a failed controller
// call returns it zeroed.
Ret QelSASPhy::getPhySASDfeInfo(_DFE_RESP_STRUCT& info) {
  Ret ret(0);
  RaidObject* parent = getParent();
  // The class-name test has to precede the static_cast below, which does no check of its own at
  // run time.
  if (parent == nullptr || !parent->isInstanceOf("QelAdapter")) {
    QEL_API_ERROR(ret, "Could not find the adapter object", REZ_STS_BAD_PARAMETER);
    return ret;
  }
  auto* controller = static_cast<QelAdapter*>(parent);
  if (controller->getFeature(featSerdesDfeInfoCommand) != 1) {
    QEL_API_ERROR(ret, "Controller does not support this feature.", REZ_STS_NOT_SUPPORTED);
    return ret;
  }
  memset(&info, 0, sizeof info);
  ::REZ_DFE_RESP_STRUCT reply;
  memset(&reply, 0, sizeof reply);
  const unsigned int status = RezGetPhySASDfeInfo(controller->getHandle(), getPhyID(), &reply);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetPhySASDfeInfo() failed", status)) return ret;
  QelAdapter::acceptDfeReply(ret, reply, info);
  return ret;
}

STOR_NAMESPACE_END
