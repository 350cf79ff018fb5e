/*
 * Merges up to three controller records into one connector object: a device entry, a connector
 * entry and a set of lane masks. All the work happens in the constructor, where the device entry
 * must be read before the masks because its lane number selects the bit tested in each of them.
 * The remaining methods only report the class identity.
 */
#include "RaidModel/Implementation/Qel/Channels/QelSASConnector.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kNameSize = 8;

// The range test must come before the shift, because shifting a 32-bit value by a negative count
// or by 32 and more is undefined. Mask 0x5 gives true for lane 2 and false for lane 1.
bool laneBit(uint32_t mask, int32_t lane) { return lane >= 0 && lane < 32 && ((mask >> lane) & 1) != 0; }

}  // namespace

QelSASConnector::QelSASConnector(const rez_dev_info_struct* pDevInfoIN, const rez_connector_info_struct* pConnInfoIN,
                                 const _CONNECTOR_PALLEX_INFO_STRUCT* hbaInfo) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSASConnector::QelSASConnector(const REZ_DEV_INFO_STRUCT* pDevInfoIN, const "
                         "REZ_CONNECTOR_INFO_STRUCT* pConnInfoIN)");
  if (pDevInfoIN != nullptr) {
    const unsigned char* d = pDevInfoIN->bytes;
    // A handle of 0x02000011 splits into channel 2 and device 17.
    const uint32_t handle = recordU32(d, 0);
    channelID = static_cast<int32_t>(handle >> 24);
    deviceID = static_cast<int32_t>(handle & 0x00FFFFFF);
    laneID = d[5];
    qelSasAddressText(d + 8, SASaddress);
    phyID = d[6];
  }
  if (pConnInfoIN != nullptr) {
    const unsigned char* c = pConnInfoIN->bytes;
    connectorID = c[0];
    connectorType = c[1];
    size_t n = 0;
    // A name that fills all 8 bytes has no NUL, so the length limit also ends the copy.
    for (; n < kNameSize && c[4 + n] != 0; ++n) {
      const unsigned char ch = c[4 + n];
      connectorName[n] = ch >= 0x20 && ch <= 0x7F ? static_cast<char>(ch) : '?';
    }
    while (n > 0 && static_cast<unsigned char>(connectorName[n - 1]) <= 0x20) --n;
    // After 8 kept characters this writes index 8, so connectorName needs at least nine elements.
    connectorName[n] = '\0';
  }
  const uint32_t none[4] = {0, 0, 0, 0};
  const uint32_t* masks = hbaInfo != nullptr ? hbaInfo->laneMasks : none;
  bRAIDCapable = laneBit(masks[0], laneID);
  bHBACapable = laneBit(masks[1], laneID);
  bTransitMode = laneBit(masks[3], laneID);
  functionalMode = laneBit(masks[2], laneID) ? 0 : 1;
}

QelSASConnector::~QelSASConnector() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelSASConnector::~QelSASConnector()");
}

bool QelSASConnector::isInstanceOf(const char* name) const {
  return isClassName(name, "QelSASConnector") || SASConnector::isInstanceOf(name);
}

const char* QelSASConnector::typeName() const { return "QelSASConnector"; }

const char* QelSASConnector::serializedName() const { return "SASConnector"; }

STOR_NAMESPACE_END
