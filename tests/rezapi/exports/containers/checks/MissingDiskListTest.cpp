// The missing-disk list built from an attached PPI table on both controller
// kinds: only drives the controller no longer describes, each handle once,
// sorted by handle; entries of other types pass over the entries they cover.

#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/exports/containers/checks/CtMissingDiskList.h"

namespace adaptertest {
namespace {

struct Entry {
  uint32_t handle;
  uint8_t type;
  uint8_t count;
  bool missing;
};

class MissingDiskListTest : public AdapterTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open(GetParam() == 0 ? "kes0" : "kes1", REZ_ACC_READ_ONLY, &handle_));
    ctx_ = context(handle_);
  }
  void TearDown() override { EXPECT_EQ(1u, RezCloseAdapter(handle_)); }

  uint32_t handleAt(uint32_t bus, uint32_t target) {
    SimDrive d;
    d.bus = bus;
    d.target = target;
    return sim_.controller(GetParam()).handleOf(d);
  }
  void attach(const std::vector<Entry>& entries) {
    auto* table = new REZ_PHANTOM_CACHE();
    table->count = static_cast<uint32_t>(entries.size());
    table->entries = new REZ_PPI_ENTRY[entries.size()]{};
    for (size_t i = 0; i < entries.size(); ++i) {
      unsigned char* e = table->entries[i].bytes;
      setRecordU32(e, 4, 0x77);
      setRecordU32(e, 8, entries[i].handle);
      e[12] = entries[i].count;
      e[13] = static_cast<unsigned char>(entries[i].type | (entries[i].missing ? 0x80 : 0));
    }
    ctx_->pPhantomCache = table;
  }
  std::vector<uint32_t> listed() const {
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < ctx_->pDeadPartitions->count; ++i) {
      handles.push_back(ctx_->pDeadPartitions->entries[i].deviceHandle());
    }
    return handles;
  }

  void* handle_ = nullptr;
  REZAPI_CONTEXT* ctx_ = nullptr;
};

TEST_P(MissingDiskListTest, DrivesThatDoNotAnswerSortedOnce) {
  EXPECT_EQ(1u, CT_GetMissingDiskList(ctx_));  // no table: an empty list
  ASSERT_NE(nullptr, ctx_->pDeadPartitions);
  EXPECT_EQ(0u, ctx_->pDeadPartitions->count);

  const uint32_t a = handleAt(0, 5), b = handleAt(0, 3);
  attach({
      {a, 1, 2, true},                 // kept
      {handleAt(0, 1), 1, 1, true},    // the drive is there
      {0xFFFF, 1, 1, true},            // no drive
      {handleAt(0, 8), 2, 2, true},    // another type, covering the next entry
      {handleAt(0, 7), 1, 1, true},    //   passed over with it
      {b, 3, 1, true},                 // kept
      {a, 1, 1, true},                 // the same drive again
      {handleAt(0, 6), 1, 0, true},    // no count
      {handleAt(0, 4), 1, 1, false},   // not missing
  });
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(1u, CT_GetMissingDiskList(ctx_));
    EXPECT_EQ((std::vector<uint32_t>{b, a}), listed());
  }
  EXPECT_EQ(2u, ctx_->pDeadPartitions->entries[1].count());  // the whole entry is kept
  EXPECT_EQ(0x77u, ctx_->pDeadPartitions->entries[1].key());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, MissingDiskListTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace adaptertest
