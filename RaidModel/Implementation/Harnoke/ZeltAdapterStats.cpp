// The tiering adapter's live reads and resets: volume statistics, a logical
// device's tiering metadata and the driver's pending events.

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/JovStorEvent.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterRequest.h"

// Serves live questions to the driver: each call sends a new request, and nothing is kept in the
// adapter. The two reads go through sendAdapterRequest and must copy what they want inside the
// lambda, because the reply buffer is freed when that function returns. The reset and the clearing
// pass no buffer, so they use a command directly and convert its result with retOfRequest
// themselves.
STOR_NAMESPACE_BEGIN

namespace {

// Every reported field but the reserved ones.
void copyReportedStats(const d_ioctl_user_stat& reply, d_ioctl_user_stat& stats) {
  stats.ssd_vd_total_chunks = reply.ssd_vd_total_chunks;
  stats.ssd_vd_extra_chunks = reply.ssd_vd_extra_chunks;
  stats.hdd_vd_total_chunks = reply.hdd_vd_total_chunks;
  stats.read_io_cnt = reply.read_io_cnt;
  stats.write_io_cnt = reply.write_io_cnt;
  stats.seq_io_cnt = reply.seq_io_cnt;
  stats.ran_io_cnt = reply.ran_io_cnt;
  stats.ssd_rio_cnt = reply.ssd_rio_cnt;
  stats.ssd_wio_cnt = reply.ssd_wio_cnt;
  stats.vd_chunk_size = reply.vd_chunk_size;
  stats.vd_total_chunks = reply.vd_total_chunks;
  stats.vd_feature = reply.vd_feature;
}

}  // namespace

Ret ZeltAdapter::getVirtualVolumeStats(d_ioctl_user_stat* stats, unsigned int volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "Ret ZeltAdapter::getVirtualVolumeStats(d_ioctl_user_stat*, unsigned int)");
  // Checked before anything is sent, since the lambda below writes through the pointer without a
  // further test.
  if (stats == nullptr) {
    Ret result(0);
    reportAdapterBadParameter(result, "stats==NULL", 0);
    return result;
  }
  return sendAdapterRequest<_JOV_IOCTL_VD_USER_STAT_BUFFER>(
      "Failed to allocate for pStatsBuffer prior to getting stats of VirtualVolume",
      [&](ZeltLinuxIoctlCommand& command, _JOV_IOCTL_VD_USER_STAT_BUFFER* buffer) {
        uint32_t sent = command.getVDStats(buffer, volumeId);
        // Copied whatever the result: a failed request leaves the zeros the
        // request was built with. The reserved fields stay the caller's.
        copyReportedStats(readJovUserStat(*buffer), *stats);
        // The caller's record has been overwritten even when this is not 0, so the Ret has to be
        // looked at before the numbers are used.
        return sent;
      });
}

// The cast checks nothing: the pointer must really lead to a d_ioctl_user_stat. Null passes
// through and is reported by the typed overload.
Ret ZeltAdapter::getVirtualVolumeStats(void* stats, unsigned int volumeId) {
  return getVirtualVolumeStats(static_cast<d_ioctl_user_stat*>(stats), volumeId);
}

Ret ZeltAdapter::resetVirtualVolumeStats(unsigned int volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::resetVirtualVolumeStats(unsigned int)");
  ZeltLinuxIoctlCommand command;
  return retOfRequest(command.resetVDStats(volumeId));
}

Ret ZeltAdapter::clearLogicalDeviceMetaData(unsigned int ldNumber) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::clearLogicalDeviceMetaData(unsigned int)");
  ZeltLinuxIoctlCommand command;
  return retOfRequest(command.clearLogicalDeviceMetaData(ldNumber));
}

Ret ZeltAdapter::getEvent(StorEventCollection& events) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::getEvent(StorEventCollection&)");
  // Emptied before the buffer is allocated, so events of an earlier call do not survive, even if
  // this one fails for want of memory.
  events.events.RemoveAll();
  return sendAdapterRequest<_JOV_IOCTL_EVENTS_BUF>(
      "Failed to allocate for pEventBuffer for events",
      [&](ZeltLinuxIoctlCommand& command, _JOV_IOCTL_EVENTS_BUF* buffer) {
        uint32_t sent = command.getEvents(buffer);
        // The count is read whatever the result was; the caller gets the events found in the
        // buffer and the request's status side by side.
        unsigned count = jovEventCount(*buffer);
        for (unsigned i = 0; i < count; ++i) {
          // Each record is turned into a StorEvent of its own here, while the buffer still exists.
          StorEvent event = storEventOf(readJovEvent(*buffer, i));
          ZeltTracePrintf("ZeltAdapter::getEvent - EventCode = 0x%X", event.eventCode);
          ZeltTracePrintf("ZeltAdapter::getEvent - EventDesc = %s", event.description);
          events.events.InsertBack(event);
        }
        return sent;
      });
}

STOR_NAMESPACE_END
