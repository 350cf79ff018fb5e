// Statistics and logs of the simulated controller: the statistics block and
// its clearing (container command 244), the SMART history exchanges (263),
// the event log (FIB 900 announces a transfer that continues by container
// sub-command 83; FIB 901 resets it), the drive error table and dead-drive
// log (VM command 21) and the internal logs (FIB 911 description, FIB 912
// data inline or continued). Requests the firmware does not take are
// refused, never echoed.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/logs_stats/SimStatsBlock.h"
#include "sim/machine/SimFirmwareCodes.h"

// Registers the handlers that answer statistics, SMART history, event log, internal log and drive
// log requests from the log data in the controller's spec. The helpers pack that data into
// fixed-size records, and the handlers return them in the reply, in chunks, or through a transfer
// opened on the engine. Clearing requests change the same data and count how often they came, or
// record their arguments. The handlers keep references into the spec, so it must stay in place as
// long as they can be called.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kDriveLogs = 21;
constexpr uint32_t kAnswerSuccess = 218;
constexpr uint32_t kAnswerRefused = 219;
constexpr uint32_t kAnswerData = 150;
constexpr uint32_t kAnswerNoLog = 151;
constexpr size_t kDictionaryEntry = 80;
constexpr size_t kEventRecord = 144;
constexpr size_t kEventNotification = 136;
constexpr size_t kInlineLogData = 41;
constexpr size_t kDeadDriveHeader = 32;

std::vector<uint8_t> u32Bytes(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  setRecordU32(bytes.data(), 0, value);
  return bytes;
}

// Each module takes 12 bytes: a word left zero, the id at 4 and the number of formats at 8. The
// second module's id is therefore at byte 16.
std::vector<uint8_t> descriptorOf(const std::vector<SimHistoryModule>& modules) {
  std::vector<uint8_t> bytes(modules.size() * 12, 0);
  for (size_t i = 0; i < modules.size(); ++i) {
    setRecordU32(bytes.data(), 12 * i + 4, modules[i].id);
    setRecordU32(bytes.data(), 12 * i + 8, static_cast<uint32_t>(modules[i].formats.size()));
  }
  return bytes;
}

// Each format gets an 80-byte slot and at most 79 bytes are copied, so a longer one is cut and its
// slot still ends in a zero byte.
std::vector<uint8_t> dictionaryOf(const SimHistoryModule& module) {
  std::vector<uint8_t> bytes(module.formats.size() * kDictionaryEntry, 0);
  for (size_t i = 0; i < module.formats.size(); ++i) {
    memcpy(bytes.data() + i * kDictionaryEntry, module.formats[i].data(),
           std::min(module.formats[i].size(), kDictionaryEntry - 1));
  }
  return bytes;
}

// One chunk of a table or of the data: at most the length asked for (never
// above 432) from the position asked for; the answer word, the length sent
// and the next position.
void answerDataChunk(const std::vector<uint8_t>& source, const SimCtRequest& request, uint32_t answer, SimCtReply& reply) {
  const uint32_t asked = request.p[2];
  const uint32_t position = request.p[3];
  // Too long a request is refused outright, not shortened to the limit.
  if (asked > kHistoryChunk) {
    reply.r[0] = kAnswerRefused;
    return;
  }
  // A position past the end is pulled back to the end, so the reply is empty and gives the source
  // size as next position. With 500 bytes, position 432 and 432 asked for, 68 bytes go out and the
  // next position is 500.
  const size_t from = std::min<size_t>(position, source.size());
  const size_t length = std::min<size_t>(asked, source.size() - from);
  reply.r[0] = answer;
  reply.r[1] = request.p[1];
  reply.r[2] = static_cast<uint32_t>(length);
  reply.r[3] = static_cast<uint32_t>(from + length);
  reply.data.assign(source.begin() + static_cast<long>(from), source.begin() + static_cast<long>(from + length));
}

// The first request word chooses between the log's state (0), the module tables (1) and the log
// data (2). The fourth reply word is zeroed first, so answers that do not set it carry no
// position.
void answerHistory(const SimSmartHistory& h, const SimCtRequest& request, SimCtReply& reply) {
  reply.r[3] = 0;
  const uint32_t request2 = request.p[0];
  const uint32_t selector = request.p[1];
  switch (request2) {
    case 0:
      reply.r[0] = kAnswerSuccess;
      reply.r[1] = h.bufferSize;
      reply.r[2] = static_cast<uint32_t>(h.data.size());
      reply.r[3] = h.readPosition;
      reply.packetSize = h.formatVersion;
      reply.word7 = h.clockFrequency;
      return;
    case 1: {
      // Selectors 0 to 5 hold two choices: divided by 3 they give the source, and the remainder
      // gives the question, 0 for the module count, 1 for the descriptors, 2 for one module's
      // formats. Selector 4 asks for the descriptors of source 1. The limit keeps the source index
      // at 0 or 1.
      if (selector > 5) {
        reply.r[0] = kAnswerRefused;
        return;
      }
      const std::vector<SimHistoryModule>& modules = h.sources[selector / 3];
      switch (selector % 3) {
        case 0:
          reply.r[0] = kAnswerSuccess;
          reply.packetSize = static_cast<uint32_t>(modules.size());
          return;
        case 1:
          answerDataChunk(descriptorOf(modules), request, kAnswerSuccess, reply);
          return;
        default: {
          // The module is chosen by its id, carried in the packet word, not by its place in the
          // list.
          const uint32_t id = request.packet;
          auto found = std::find_if(modules.begin(), modules.end(), [id](const SimHistoryModule& m) { return m.id == id; });
          if (found == modules.end()) {
            reply.r[0] = kAnswerRefused;
            return;
          }
          answerDataChunk(dictionaryOf(*found), request, kAnswerSuccess, reply);
          return;
        }
      }
    }
    case 2:
      if (!h.logFound) {
        reply.r[0] = kAnswerNoLog;
        return;
      }
      answerDataChunk(h.data, request, kAnswerData, reply);
      return;
    default:
      reply.r[0] = kAnswerRefused;
      return;
  }
}

std::vector<uint8_t> eventLogBytes(const std::vector<SimEventLogRecord>& events) {
  // The count must fit the single byte at the front, so only the first 255 events are sent. With
  // 300 events the result is 1 + 255 * 144 = 36721 bytes.
  const size_t count = std::min<size_t>(events.size(), 255);
  std::vector<uint8_t> bytes(1 + count * kEventRecord, 0);
  bytes[0] = static_cast<uint8_t>(count);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* record = bytes.data() + 1 + i * kEventRecord;
    setRecordU32(record, 0, events[i].word);
    setRecordU32(record, 4, events[i].timeStamp);
    memcpy(record + 8, events[i].notification.data(), std::min(events[i].notification.size(), kEventNotification));
  }
  return bytes;
}

// Lays entries out in slots of equal size: a short one is padded with zeros and a long one is cut,
// so a reader can find entry i at i * entrySize.
std::vector<uint8_t> joined(const std::vector<std::vector<uint8_t>>& entries, size_t entrySize) {
  std::vector<uint8_t> bytes(entries.size() * entrySize, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    memcpy(bytes.data() + i * entrySize, entries[i].data(), std::min(entries[i].size(), entrySize));
  }
  return bytes;
}

}  // namespace

void SimController::installLogCommands() {
  SimLogs& logs = spec_.firmware.logs;

  engine_.addHandler(kContainerConfig, 244, [&logs](const SimCtRequest& request, SimCtReply& reply) {
    switch (request.p[0]) {
      case 0:
        reply.data = simBuildStatsBlock(logs.statistics);
        return;
      case 2:
        // Clearing sets a mark and a count and leaves the other statistics to simBuildStatsBlock,
        // which gets the mark with them.
        logs.statistics.cleared = true;
        ++logs.statistics.clears;
        return;
      default:
        reply.r[0] = 226;
        return;
    }
  });
  engine_.addHandler(kContainerConfig, 263, [&logs](const SimCtRequest& request, SimCtReply& reply) {
    answerHistory(logs.history, request, reply);
    // Set after answerHistory because it depends on the data placed there; 432 bytes of data give
    // 496.
    reply.replySize = static_cast<uint16_t>(64 + reply.data.size());
  });

  addFibHandler(900, [this, &logs](unsigned char* fib, uint32_t fibSize) {
    unsigned char* data = fib + kData;
    memset(data, 0, fibSize - kData);
    setRecordU32(data, 4, 900);
    if (logs.events.empty()) {
      setRecordU32(data, 8, 366);
      return;
    }
    std::vector<uint8_t> bytes = eventLogBytes(logs.events);
    setRecordU32(data, 8, 201);
    // The size has to be taken before the next statement moves the bytes away. They are a packed
    // copy of the log, so a later reset by FIB 901 does not alter a transfer already opened.
    setRecordU32(data, 12, static_cast<uint32_t>(bytes.size()));
    setRecordU32(data, 20, engine_.openTransfer(std::move(bytes)));
  });
  addFibHandler(901, [&logs](unsigned char* fib, uint32_t fibSize) {
    memset(fib + kData, 0, fibSize - kData);
    logs.events.clear();
    ++logs.eventLogResets;
  });

  addFibHandler(911, [&logs](unsigned char* fib, uint32_t fibSize) {
    unsigned char* data = fib + kData;
    // The id is read before the memset, which wipes the request since the answer uses the same
    // bytes. An id that is not found leaves the answer all zero.
    const uint32_t id = recordU32(data, 0);
    memset(data, 0, fibSize - kData);
    auto found = logs.internalLogs.find(id);
    if (found == logs.internalLogs.end()) return;
    setRecordU32(data, 2, found->second.value);
    data[6] = found->second.smallValue;
    // A name of 16 bytes or more fills its field without a closing zero.
    memcpy(data + 7, found->second.name.data(), std::min<size_t>(found->second.name.size(), 16));
  });
  addFibHandler(912, [this, &logs](unsigned char* fib, uint32_t fibSize) {
    unsigned char* data = fib + kData;
    const uint32_t id = recordU32(data, 0);
    const size_t room = fibSize - kData;
    memset(data, 0, room);
    auto found = logs.internalLogs.find(id);
    if (found == logs.internalLogs.end()) return;
    const SimInternalLog& log = found->second;
    // A log goes inline when it fits behind the 41-byte header and is not marked as continued;
    // otherwise byte 6 is set to 1 and a transfer number and length are given.
    if (!log.continued && log.data.size() <= room - kInlineLogData) {
      // A nonzero claimedLength replaces the real size, so the length reported may differ from the
      // bytes copied below.
      setRecordU32(data, 2, log.claimedLength != 0 ? log.claimedLength : static_cast<uint32_t>(log.data.size()));
      // The data pointer of an empty vector may be null, which memcpy must not be given even for
      // zero bytes.
      if (!log.data.empty()) memcpy(data + kInlineLogData, log.data.data(), log.data.size());
      return;
    }
    data[6] = 1;
    setRecordU32(data, 9, engine_.openTransfer(log.data));
    setRecordU32(data, 13, static_cast<uint32_t>(log.data.size()));
  });

  SimDriveLogs& drives = logs.drives;
  engine_.addHandler(kDriveLogs, 1, [&drives](const SimCtRequest& request, SimCtReply&) {
    drives.counterClears.emplace_back(request.p[0], request.p[1]);
  });
  engine_.addHandler(kDriveLogs, 2, [&drives](const SimCtRequest&, SimCtReply& reply) {
    // newErrorTable chooses which commands work: 2 and 3 serve the old entries, 12 and 14 the new
    // table. The other pair reports kNotSupported as a transport result.
    if (drives.newErrorTable) {
      reply.transport = kNotSupported;
      return;
    }
    reply.data = u32Bytes(static_cast<uint32_t>(drives.oldErrorEntries.size()));
  });
  engine_.addHandler(kDriveLogs, 3, [&drives](const SimCtRequest&, SimCtReply& reply) {
    if (drives.newErrorTable) {
      reply.transport = kNotSupported;
      return;
    }
    reply.data = joined(drives.oldErrorEntries, 12);
  });
  engine_.addHandler(kDriveLogs, 5, [&drives](const SimCtRequest&, SimCtReply&) {
    drives.deadDrives.clear();
    ++drives.deadDriveClears;
  });
  engine_.addHandler(kDriveLogs, 6, [&drives](const SimCtRequest&, SimCtReply& reply) {
    reply.data = u32Bytes(static_cast<uint32_t>(drives.deadDrives.size()));
  });
  engine_.addHandler(kDriveLogs, 7, [&drives](const SimCtRequest&, SimCtReply& reply) {
    reply.data.assign(kDeadDriveHeader, 0);
    // With version 0 the count stays zero even when drives are listed; sub-command 6 gives the
    // count for either version.
    if (drives.deadDriveVersion != 0) setRecordU32(reply.data.data(), 0, static_cast<uint32_t>(drives.deadDrives.size()));
    setRecordU16(reply.data.data(), 16, drives.deadDriveVersion);
  });
  engine_.addHandler(kDriveLogs, 8, [&drives](const SimCtRequest&, SimCtReply& reply) {
    // The slot size follows the version in the header from sub-command 7, so a reader needs that
    // version to split the entries.
    reply.data = joined(drives.deadDrives, drives.deadDriveVersion == 0 ? 48 : 56);
  });
  engine_.addHandler(kDriveLogs, 12, [&drives](const SimCtRequest&, SimCtReply& reply) {
    if (!drives.newErrorTable) {
      reply.transport = kNotSupported;
      return;
    }
    reply.data = drives.errorTable;
  });
  engine_.addHandler(kDriveLogs, 14, [&drives](const SimCtRequest&, SimCtReply& reply) {
    if (!drives.newErrorTable) {
      reply.transport = kNotSupported;
      return;
    }
    reply.r[0] = static_cast<uint32_t>(drives.errorTable.size());
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
