#pragma once
// The tiering adapter's operations against the simulated driver, judged by
// the driver's journal: which requests went out, in which order, with which
// bytes.

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"
#include "tests/support/FilledField.h"

class ZeltAdapterOpsTest : public JovSimTest {
 protected:
  // One journal row with the request's bytes as the driver received them.
  struct SentRequest {
    JovSimJournalEntry entry{};
    std::vector<uint8_t> bytes;
  };

  // Every request since the row count `first`.
  std::vector<SentRequest> sentSince(long first) const {
    std::vector<SentRequest> sent;
    for (long i = first; i < journalRows(); ++i) {
      SentRequest row;
      jovsim_journal_entry(i, &row.entry, nullptr, 0);
      row.bytes.resize(row.entry.length);
      jovsim_journal_entry(i, &row.entry, row.bytes.data(), row.bytes.size());
      sent.push_back(row);
    }
    return sent;
  }

  static std::vector<uint32_t> codesOf(const std::vector<SentRequest>& sent) {
    std::vector<uint32_t> codes;
    for (const SentRequest& row : sent) codes.push_back(row.entry.code);
    return codes;
  }

  // The pools the driver now lists (read without touching the journal's
  // rows of interest: callers take their mark before).
  static std::vector<zelt::JovPoolRecord> driverPools() {
    auto reply = std::make_unique<zelt::_JOV_IOCTL_TIERS_BUFFER>();
    zelt::ZeltLinuxIoctlCommand().getTierInfo(reply.get());
    std::vector<zelt::JovPoolRecord> pools;
    for (unsigned i = 0; i < zelt::jovPoolCount(*reply); ++i) pools.push_back(zelt::readJovPool(*reply, i));
    return pools;
  }

  static bool driverHasPool(uint32_t id) {
    for (const zelt::JovPoolRecord& pool : driverPools()) {
      if (pool.poolId == id) return true;
    }
    return false;
  }
};

// A pool over the listed logical-device numbers.
inline zelt::VirtualPoolSpec adapterPoolSpec(const char* name, std::vector<uint32_t> devices, uint64_t capacity) {
  zelt::VirtualPoolSpec spec;
  testsupport::fillField(spec.name, name);
  testsupport::fillField(spec.description, "made by a test");
  for (size_t i = 0; i < devices.size() && i < 8; ++i) spec.Lds[i] = zelt::LdBuf{devices[i], nullptr};
  spec.NumValidLds = static_cast<uint32_t>(devices.size());
  spec.totalCapacity = capacity;
  spec.chunkSize = 2048;
  return spec;
}
