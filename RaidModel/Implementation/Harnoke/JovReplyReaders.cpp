/*
 * Decodes raw reply buffers of the tiering driver into plain records by reading fields at fixed
 * offsets. A caller takes the number of records from a count function and passes indexes below it
 * to the matching reader; recordAt turns the index into an address, and the fields are read
 * relative to that address. The member arrays inside pools and volumes go through the same pair of
 * helpers, bounded and recordAt. Nothing is kept between calls, so a result depends on the buffer
 * and index alone. The readers do not consult the reply's status, which jovReplyStatus returns
 * separately.
 */
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"

#include <algorithm>

#include "RaidLib/Util/ByteRecord.h"

STOR_NAMESPACE_BEGIN

namespace {

// Compares as size_t so that both sides have one type and neither is narrowed first: a count of
// 300 with a limit of 256 gives 256. The result is at most the 32-bit count, so the cast back
// loses nothing.
unsigned bounded(uint32_t count, size_t limit) { return static_cast<unsigned>(std::min<size_t>(count, limit)); }

// Record index of an array of count records of the given size from first, or
// null past the array.
const uint8_t* recordAt(const uint8_t* reply, size_t first, size_t size, size_t count, unsigned index) {
  // The index is checked before any address is formed. With first 16, size 100 and index 2 the
  // record starts at byte 216. The top-level readers pass the array's capacity as count, so an
  // index past the reported count but inside the array still yields whatever bytes the buffer
  // holds there.
  return index < count ? reply + first + index * size : nullptr;
}

}  // namespace

// The offset counts from the start of the buffer, so the pointer must be to the reply itself and
// not to a record in it.
uint32_t jovReplyStatus(const void* request) { return recordU32(request, jovheader::kStatus); }
uint32_t jovReplyObjectId(const void* request) { return recordU32(request, jovheader::kObjectId); }

// The reply holds a single block of information, so there is no index to check and the offsets
// apply directly to the buffer.
JovDaemonInfo readJovDaemonInfo(const _JOV_IOCTL_INFO_BUFFER& reply) {
  const uint8_t* b = reply.bytes;
  JovDaemonInfo info;
  info.productName = recordText(b, jovinfo::kProductName, jovinfo::kProductNameWidth);
  info.majorVersion = recordU16(b, jovinfo::kMajor);
  info.minorVersion = recordU16(b, jovinfo::kMinor);
  info.buildNumber = recordU16(b, jovinfo::kBuild);
  info.features = recordU32(b, jovinfo::kFeatures);
  info.adjustments = recordU32(b, jovinfo::kAdjustments);
  info.chunkSizes = recordU32(b, jovinfo::kChunkSizes);
  info.maxPoolLevels = recordU8(b, jovinfo::kMaxLevels);
  info.maxVolumes = recordU8(b, jovinfo::kMaxVolumes);
  info.maxPools = recordU8(b, jovinfo::kMaxPools);
  info.furtherLimit1 = recordU16(b, jovinfo::kLimit1);
  info.furtherLimit2 = recordU16(b, jovinfo::kLimit2);
  info.enabled = recordU8(b, jovinfo::kEnabled);
  return info;
}

// Looping up to this result keeps every index inside the record array, whatever 32-bit count the
// reply carries.
unsigned jovDeviceCount(const _JOV_IOCTL_DEVICES_BUFFER& reply) {
  return bounded(recordU32(reply.bytes, jovdevices::kCount), jovdevices::kMaxRecords);
}

JovLogicalDeviceRecord readJovLogicalDevice(const _JOV_IOCTL_DEVICES_BUFFER& reply, unsigned index) {
  JovLogicalDeviceRecord device;
  const uint8_t* r =
      recordAt(reply.bytes, jovdevices::kRecords, jovdevices::kRecordSize, jovdevices::kMaxRecords, index);
  // An index past the array returns the default record, with empty texts and zero numbers. Nothing
  // else signals the bad index, so callers should bound their loops with jovDeviceCount.
  if (r == nullptr) return device;
  // Each text is read with the width of its field, which ends it there even when the field is full
  // and has no terminator.
  device.name = recordText(r, jovdevice::kName, jovdevice::kNameWidth);
  device.serial = recordText(r, jovdevice::kSerial, jovdevice::kSerialWidth);
  device.wwid = recordText(r, jovdevice::kWwid, jovdevice::kWwidWidth);
  device.vendor = recordText(r, jovdevice::kVendor, jovdevice::kVendorWidth);
  device.model = recordText(r, jovdevice::kModel, jovdevice::kModelWidth);
  device.capacity = recordU64(r, jovdevice::kCapacity);
  device.deviceNumber = recordU16(r, jovdevice::kDeviceNumber);
  device.deviceType = recordU8(r, jovdevice::kType);
  device.properties = recordU8(r, jovdevice::kProperties);
  device.interfaceType = recordU8(r, jovdevice::kInterface);
  device.status = recordU8(r, jovdevice::kStatus);
  return device;
}

// The count is one byte and could say up to 255; a reported 9 comes back as 4, the size of the
// pool array.
unsigned jovPoolCount(const _JOV_IOCTL_TIERS_BUFFER& reply) {
  return bounded(recordU8(reply.bytes, jovtiers::kCount), jovtiers::kMaxRecords);
}

JovPoolRecord readJovPool(const _JOV_IOCTL_TIERS_BUFFER& reply, unsigned index) {
  JovPoolRecord pool;
  const uint8_t* r = recordAt(reply.bytes, jovtiers::kRecords, jovtiers::kRecordSize, jovtiers::kMaxRecords, index);
  if (r == nullptr) return pool;
  pool.name = recordText(r, jovpool::kName, jovpool::kNameWidth);
  pool.status = recordU8(r, jovpool::kStatus);
  pool.description = recordText(r, jovpool::kDescription, jovpool::kDescriptionWidth);
  pool.poolId = recordU32(r, jovpool::kPoolId);
  // The member count comes from the reply too, so it is clipped before it drives the loop: a byte
  // of 200 gives 8 passes.
  unsigned members = bounded(recordU8(r, jovpool::kMemberCount), jovpool::kMaxMembers);
  for (unsigned i = 0; i < members; ++i) {
    // Member offsets count from the pool record r, not from the start of the reply. The loop bound
    // is also the count passed here, so the result cannot be null and needs no test.
    const uint8_t* m = recordAt(r, jovpool::kMembers, jovpool::kMemberSize, members, i);
    JovPoolMemberRecord member;
    member.serial = recordText(m, jovpoolmember::kSerial, jovpoolmember::kSerialWidth);
    // Only the bounds of the first range are copied, even when rangeCount is above one.
    member.firstRangeStart = recordU64(m, jovpoolmember::kFirstStart);
    member.firstRangeEnd = recordU64(m, jovpoolmember::kFirstEnd);
    member.rangeCount = recordU8(m, jovpoolmember::kRangeCount);
    pool.members.push_back(member);
  }
  // Copied as reported, without a bound, because no array in this record is read by it.
  pool.volumeCount = recordU8(r, jovpool::kVolumeCount);
  pool.capacity = recordU64(r, jovpool::kCapacity);
  pool.furtherCapacity = recordU64(r, jovpool::kFurther);
  pool.chunkSize = recordU64(r, jovpool::kChunkSize);
  pool.driverLevel = recordU8(r, jovpool::kLevel);
  pool.flags = recordU8(r, jovpool::kFlags);
  return pool;
}

unsigned jovVolumeCount(const _JOV_IOCTL_VDS_BUFFER& reply) {
  return bounded(recordU8(reply.bytes, jovvds::kCount), jovvds::kMaxRecords);
}

JovVolumeRecord readJovVolume(const _JOV_IOCTL_VDS_BUFFER& reply, unsigned index) {
  JovVolumeRecord volume;
  const uint8_t* r = recordAt(reply.bytes, jovvds::kRecords, jovvds::kRecordSize, jovvds::kMaxRecords, index);
  if (r == nullptr) return volume;
  volume.name = recordText(r, jovvolume::kName, jovvolume::kNameWidth);
  volume.description = recordText(r, jovvolume::kDescription, jovvolume::kDescriptionWidth);
  volume.capacity = recordU64(r, jovvolume::kCapacity);
  volume.volumeId = recordU32(r, jovvolume::kVolumeId);
  // The vector ends up with the clipped number of members, at most 2; the reported count itself is
  // not kept.
  unsigned members = bounded(recordU8(r, jovvolume::kMemberCount), jovvolume::kMaxMembers);
  for (unsigned i = 0; i < members; ++i) {
    const uint8_t* m = recordAt(r, jovvolume::kMembers, jovvolume::kMemberSize, members, i);
    JovVolumeMemberRecord member;
    member.poolId = recordU32(m, jovvolumemember::kPoolId);
    member.maxChunks = recordU64(m, jovvolumemember::kMaxChunks);
    member.usedSize = recordU64(m, jovvolumemember::kUsedSize);
    volume.members.push_back(member);
  }
  volume.features = recordU32(r, jovvolume::kFeatures);
  volume.maxMoveChunks = recordU32(r, jovvolume::kMaxMoveChunks);
  volume.moveThreshold = recordU32(r, jovvolume::kMoveThreshold);
  volume.statsSetting = recordU32(r, jovvolume::kStatsSetting);
  volume.poolsSupported = recordU32(r, jovvolume::kPoolsSupported);
  volume.state = recordU8(r, jovvolume::kState);
  volume.knobSetting = recordU8(r, jovvolume::kKnob);
  return volume;
}

// The local stat starts uninitialised, so the three steps below must together fill it: 12 counters
// take bytes 0 to 95, the two 32-bit fields 96 to 103, and the seven reserved values 104 to 159,
// the full 160 bytes.
d_ioctl_user_stat readJovUserStat(const _JOV_IOCTL_VD_USER_STAT_BUFFER& reply) {
  const uint8_t* r = reply.bytes + jovstats::kRecord;
  d_ioctl_user_stat stat;
  // The order must be the struct's declaration order, because the position alone selects the
  // offset. read_io_cnt is entry 4 and is read at 8 * 4 = 32; swapping two entries would swap
  // their values without any error.
  uint64_t* const counters[] = {&stat.ssd_vd_total_chunks, &stat.ssd_vd_extra_chunks, &stat.hdd_vd_total_chunks,
                                &stat.reserved1,           &stat.read_io_cnt,         &stat.write_io_cnt,
                                &stat.seq_io_cnt,          &stat.ran_io_cnt,          &stat.ssd_rio_cnt,
                                &stat.ssd_wio_cnt,         &stat.vd_chunk_size,       &stat.vd_total_chunks};
  for (size_t i = 0; i < sizeof counters / sizeof counters[0]; ++i) *counters[i] = recordU64(r, 8 * i);
  // From here the struct's own offsets serve as offsets into the driver's record, so its layout
  // must not change; the static_asserts beside the struct stop the build if it does.
  stat.vd_feature = recordU32(r, offsetof(d_ioctl_user_stat, vd_feature));
  stat.rsv1 = recordU32(r, offsetof(d_ioctl_user_stat, rsv1));
  // The 7 is the length of rsv2. The last pass reads at 104 + 48 = 152, the final eight bytes of
  // the record.
  for (size_t i = 0; i < 7; ++i) stat.rsv2[i] = recordU64(r, offsetof(d_ioctl_user_stat, rsv2) + 8 * i);
  return stat;
}

unsigned jovEventCount(const _JOV_IOCTL_EVENTS_BUF& reply) {
  return bounded(recordU16(reply.bytes, jovevents::kCount), jovevents::kMaxRecords);
}

JovEventRecord readJovEvent(const _JOV_IOCTL_EVENTS_BUF& reply, unsigned index) {
  JovEventRecord event;
  const uint8_t* r =
      recordAt(reply.bytes, jovevents::kRecords, jovevents::kRecordSize, jovevents::kMaxRecords, index);
  if (r == nullptr) return event;
  // The full 64-bit time is kept here; storEventOf later narrows it to 32 bits.
  event.time = recordU64(r, jovevent::kTime);
  event.code = recordU16(r, jovevent::kCode);
  event.text = recordText(r, jovevent::kText, jovevent::kTextWidth);
  event.eventId = recordU32(r, jovevent::kEventId);
  event.actionId = recordU16(r, jovevent::kActionId);
  event.value = recordU8(r, jovevent::kValue);
  return event;
}

STOR_NAMESPACE_END
