/*
 * Turns each tiering operation into one driver request and brings back one result number. An
 * operation has prepare zero the caller's buffer and write the header, adds record fields where it
 * has some, and ends in sendForResult, which sends the buffer and then reads the status from that
 * same memory. Two operations take no buffer and go through sendOwnHeader, which does the same on
 * a temporary header. The object itself holds no state between calls.
 */
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

#include <stdlib.h>
#include <string.h>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovIoctl.h"

STOR_NAMESPACE_BEGIN

namespace {

// The volume kind the driver takes as text; other kinds leave the field empty.
const char* volumeKindText(EnumVirtualDeviceType type) {
  // The results are string literals, so callers never free them. A kind added to the enum needs a
  // case here, or createVD sends an empty kind field for it.
  switch (type) {
    case VD_TYPE_TIER:
      return "tier";
    case VD_TYPE_CACHE:
      return "cache";
    case VD_TYPE_WBCACHE:
      return "wbcache";
    case VD_TYPE_WTCACHE:
      return "wtcache";
    default:
      return "";
  }
}

// Name and description of a modify request: copied whole, no terminator added.
void fillModifiedNames(uint8_t* b, const char (&name)[32], const char (&description)[64]) {
  // The array references fix the sources at 32 and 64 characters at compile time, so a plain
  // pointer or an array of another size does not compile. Both texts are written on each modify,
  // whether or not they changed.
  setRecordText(b, jovmodify::kName, jovmodify::kNameWidth, name);
  setRecordText(b, jovmodify::kDescription, jovmodify::kDescriptionWidth, description);
}

}  // namespace

ZeltLinuxIoctlCommand::ZeltLinuxIoctlCommand() {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltIoctlCommand::ZeltIoctlCommand()");
}

ZeltLinuxIoctlCommand::~ZeltLinuxIoctlCommand() {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltIoctlCommand::~ZeltIoctlCommand()");
}

uint32_t ZeltLinuxIoctlCommand::sendCommand(void* request, int) {
  // The step through int32_t keeps a negative result recognisable: -1 becomes 0xFFFFFFFF, which
  // sendForResult sees as non-zero and hands back in place of a status.
  return static_cast<uint32_t>(static_cast<int32_t>(jov_ioctl(request)));
}

// Must run before a builder writes any record field, because it clears all size bytes. The
// clearing also makes unset fields and unused member entries go out as zero instead of leftovers
// from an earlier use of the buffer. size is the real buffer length and must cover the header;
// declaredLength is only the number told to the driver and is not compared with size.
uint8_t* ZeltLinuxIoctlCommand::prepare(void* buffer, size_t size, JovIoctlCode code, uint32_t objectId,
                                        uint32_t declaredLength) {
  uint8_t* b = static_cast<uint8_t*>(buffer);
  memset(b, 0, size);
  // Five bytes: the four letters and the literal's terminating zero.
  memcpy(b + jovheader::kSignature, "Zelt", 5);
  setRecordU32(b, jovheader::kCode, code);
  setRecordU32(b, jovheader::kObjectId, objectId);
  setRecordU32(b, jovheader::kDeclaredLength, declaredLength);
  return b;
}

uint32_t ZeltLinuxIoctlCommand::sendForResult(void* request) {
  // The status counts only when the send itself returned 0: send 0 with status 5 gives 5, while a
  // send of -1 gives 0xFFFFFFFF whatever the buffer holds. The number alone does not tell a caller
  // which of the two it came from.
  uint32_t sent = sendCommand(request, 0);
  if (sent != 0) return sent;
  return recordU32(request, jovheader::kStatus);
}

uint32_t ZeltLinuxIoctlCommand::getJovDaemonInfo(_JOV_IOCTL_INFO_BUFFER* buffer) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::getJovDaemonInfo(_JOV_IOCTL_INFO_BUFFER*)");
  // The declared length leaves out the header here, while the three listing requests below declare
  // the whole buffer. It differs by operation, so do not carry it over from a neighbouring
  // request.
  prepare(buffer, sizeof *buffer, JOV_IOCTL_GET_INFO, 0, sizeof *buffer - jovheader::kSize);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::getLogicalDeviceInfo(_JOV_IOCTL_DEVICES_BUFFER* buffer) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::getLogicalDeviceInfo(_JOV_IOCTL_DEVICES_BUFFER*)");
  // The reply arrives in the caller's buffer, from which ZeltLogicalDevice::build takes single
  // records by index.
  prepare(buffer, sizeof *buffer, JOV_IOCTL_GET_DEVICES, 0, sizeof *buffer);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::getTierInfo(_JOV_IOCTL_TIERS_BUFFER* buffer) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::getTierInfo(_JOV_IOCTL_TIERS_BUFFER*)");
  prepare(buffer, sizeof *buffer, JOV_IOCTL_GET_TIERS, 0, sizeof *buffer);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::getVirtualDeviceInfo(_JOV_IOCTL_VDS_BUFFER* buffer) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::getVirtualDeviceInfo(_JOV_IOCTL_VDS_BUFFER*)");
  prepare(buffer, sizeof *buffer, JOV_IOCTL_GET_VDS, 0, sizeof *buffer);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::createTier(_JOV_TIER_IOCTL_CREATE_BUFFER* buffer, VirtualPoolSpec& params) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::createTier(_JOV_TIER_IOCTL_CREATE_BUFFER*, "
                         "VirtualPoolSpec&)");
  uint8_t* b = prepare(buffer, sizeof *buffer, JOV_IOCTL_CREATE_TIER, 0, sizeof *buffer - jovheader::kSize);
  setRecordText(b, jovcreatetier::kName, jovcreatetier::kNameWidth, params.name);
  // Has to follow the copy: the zero replaces whatever the text left in the end byte. The
  // description gets the same treatment.
  b[jovcreatetier::kNameEnd] = 0;
  setRecordText(b, jovcreatetier::kDescription, jovcreatetier::kDescriptionWidth, params.description);
  b[jovcreatetier::kDescriptionEnd] = 0;
  // Entries past the eight the record holds are not sent; the count is the
  // caller's as given, for the driver to judge.
  for (uint32_t i = 0; i < params.NumValidLds && i < jovcreatetier::kMaxMembers; ++i) {
    // Entries lie kMemberSize bytes apart and carry the low 16 bits of LdIndex; entries not
    // reached stay zero from prepare.
    setRecordU16(b, jovcreatetier::kMembers + i * jovcreatetier::kMemberSize,
                 static_cast<uint16_t>(params.Lds[i].LdIndex));
  }
  // Not capped like the loop: with NumValidLds at 10, eight indexes are written and the count says
  // 10.
  setRecordU8(b, jovcreatetier::kMemberCount, static_cast<uint8_t>(params.NumValidLds));
  setRecordU64(b, jovcreatetier::kCapacity, params.totalCapacity);
  setRecordU64(b, jovcreatetier::kChunkSize, params.chunkSize);
  setRecordU8(b, jovcreatetier::kLevel, static_cast<uint8_t>(params.tierLevel));
  // Any non-zero flag becomes the single bit kFlagInternal; the caller's value itself is not
  // passed on.
  setRecordU8(b, jovcreatetier::kFlags, params.flag != 0 ? jovpool::kFlagInternal : 0);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::modifyTier(_JOV_IOCTL_TIER_MOD_PROP_BUFFER* buffer, unsigned poolId,
                                           const VirtualPoolSpec& params) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::modifyTier(_JOV_IOCTL_TIER_MOD_PROP_BUFFER*, "
                         "unsigned int, const VirtualPoolSpec&)");
  uint8_t* b = prepare(buffer, sizeof *buffer, JOV_IOCTL_MODIFY_TIER, poolId, sizeof *buffer - jovheader::kSize);
  // Only name, description and level are taken from params; its capacity, chunk size and members
  // have no effect on this request.
  fillModifiedNames(b, params.name, params.description);
  setRecordU8(b, jovmodifytier::kLevel, static_cast<uint8_t>(params.tierLevel));
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::deleteTier(_JOV_TIER_IOCTL_REMOVE_BUFFER* buffer, unsigned poolId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::deleteTier(_JOV_TIER_IOCTL_REMOVE_BUFFER*, "
                         "unsigned int)");
  // poolId in the header is all the request carries, hence the declared length of 0; the whole
  // buffer is still cleared.
  prepare(buffer, sizeof *buffer, JOV_IOCTL_DELETE_TIER, poolId, 0);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::createVD(_JOV_VD_IOCTL_CREATE_BUFFER* buffer, VirtualVolumeSpec& params) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::createVD(_JOV_VD_IOCTL_CREATE_BUFFER*, "
                         "VirtualVolumeSpec&)");
  // Unlike createTier, this declares the whole buffer, header included.
  uint8_t* b = prepare(buffer, sizeof *buffer, JOV_IOCTL_CREATE_VD, 0, sizeof *buffer);
  setRecordText(b, jovcreatevd::kName, jovcreatevd::kNameWidth, params.name);
  setRecordText(b, jovcreatevd::kDescription, jovcreatevd::kDescriptionWidth, params.description);
  setRecordU64(b, jovcreatevd::kCapacity, params.capacity);
  for (uint32_t i = 0; i < params.numValidPools && i < jovcreatevd::kMaxMembers; ++i) {
    // Each entry pairs a pool id with the size used from that pool, at fixed offsets from the
    // entry's start; entry 2 starts at kMembers + 2 * kMemberSize.
    size_t member = jovcreatevd::kMembers + i * jovcreatevd::kMemberSize;
    setRecordU32(b, member + jovcreatevd::kMemberPoolId, params.vdSources[i].tierID);
    setRecordU64(b, member + jovcreatevd::kMemberUsedSize, params.vdSources[i].usedSize);
  }
  setRecordU8(b, jovcreatevd::kMemberCount, static_cast<uint8_t>(params.numValidPools));
  // The kind travels as a word, not as the enum value: VD_TYPE_CACHE is sent as "cache".
  setRecordText(b, jovcreatevd::kKind, jovcreatevd::kKindWidth, volumeKindText(params.featureType1));
  setRecordU8(b, jovcreatevd::kKnob, static_cast<uint8_t>(params.knobSetting));
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::modifyVD(_JOV_IOCTL_VD_MOD_PROP_BUFFER* buffer, unsigned volumeId,
                                         VirtualVolumeSpec& params) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::modifyVD(_JOV_IOCTL_VD_MOD_PROP_BUFFER*, "
                         "unsigned int, VirtualVolumeSpec&)");
  uint8_t* b = prepare(buffer, sizeof *buffer, JOV_IOCTL_MODIFY_VD, volumeId, sizeof *buffer - jovheader::kSize);
  fillModifiedNames(b, params.name, params.description);
  // These settings are written on each modify along with the names, so a caller changing one value
  // has to fill in the others too, or they go out as whatever params holds.
  setRecordU32(b, jovmodifyvd::kMaxMoveChunks, params.maxMoveChunks);
  setRecordU32(b, jovmodifyvd::kMoveThreshold, params.moveThreshold);
  setRecordU32(b, jovmodifyvd::kStatsSetting, params.statsSetting);
  setRecordU8(b, jovmodifyvd::kKnob, static_cast<uint8_t>(params.knobSetting));
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::deleteVD(_JOV_VD_IOCTL_REMOVE_BUFFER* buffer, unsigned volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::deleteVD(_JOV_VD_IOCTL_REMOVE_BUFFER*, unsigned int)");
  prepare(buffer, sizeof *buffer, JOV_IOCTL_DELETE_VD, volumeId, 0);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::flushVD(_JOV_IOCTL_VD_FLUSH_BUFFER* buffer, unsigned volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::flushVD(_JOV_IOCTL_VD_FLUSH_BUFFER*, unsigned int)");
  prepare(buffer, sizeof *buffer, JOV_IOCTL_FLUSH_VD, volumeId, 0);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::getVDStats(_JOV_IOCTL_VD_USER_STAT_BUFFER* buffer, unsigned volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::getVDStats(_JOV_IOCTL_VD_USER_STAT_BUFFER*, "
                         "unsigned int)");
  // Delete and flush also name a volume but declare 0 bytes; this request declares the buffer's
  // size behind the header.
  prepare(buffer, sizeof *buffer, JOV_IOCTL_VD_STATS, volumeId, sizeof *buffer - jovheader::kSize);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::getEvents(_JOV_IOCTL_EVENTS_BUF* buffer) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::getEvents(_JOV_IOCTL_EVENTS_BUF*)");
  // Object id 0, as in the listings, because the request is not about a single pool or volume.
  prepare(buffer, sizeof *buffer, JOV_IOCTL_GET_EVENTS, 0, sizeof *buffer);
  return sendForResult(buffer);
}

uint32_t ZeltLinuxIoctlCommand::sendOwnHeader(JovIoctlCode code, uint32_t objectId) {
  void* header = malloc(sizeof(_JOV_IOCTL_HEADER));
  // To the caller this looks the same as the driver answering with that status.
  if (header == nullptr) return JOV_STATUS_FAILED;
  prepare(header, sizeof(_JOV_IOCTL_HEADER), code, objectId, 0);
  // The status is read out of the header block, so the result must be taken before the block is
  // freed.
  uint32_t result = sendForResult(header);
  free(header);
  return result;
}

uint32_t ZeltLinuxIoctlCommand::clearLogicalDeviceMetaData(unsigned ldNumber) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::clearLogicalDeviceMetaData(unsigned int)");
  // The device number takes the header's object id field, where other requests put a pool or
  // volume id.
  return sendOwnHeader(JOV_IOCTL_CLEAR_METADATA, ldNumber);
}

uint32_t ZeltLinuxIoctlCommand::resetVDStats(unsigned volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "unsigned int ZeltLinuxIoctlCommand::resetVDStats(unsigned int)");
  return sendOwnHeader(JOV_IOCTL_RESET_VD_STATS, volumeId);
}

STOR_NAMESPACE_END
