// The tree's objects built from single reply records, the adapter's tables,
// copies, and the text check of the device texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltChunk.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

using namespace zelt;

namespace {

// Copies the characters without a terminator, so a text as long as its field leaves the field
// unterminated. The tests that expect a cut text depend on this.
void putText(uint8_t* record, size_t offset, const std::string& text) {
  std::memcpy(record + offset, text.data(), text.size());
}

// Each case sets the three driver words, lets the adapter translate them, and collects the indexes
// of all entries that read 1. Comparing whole lists catches an entry set by mistake as well as a
// missing one.
TEST(TieringAdapterTables, DriverBitsSetTheirEntriesOnly) {
  struct Case {
    const char* what;
    uint32_t features, adjustments, chunks;
    std::vector<int> featureEntries, adjustmentEntries, chunkEntries;
  };
  // Entry 0 is in none of the lists: 0xFFF has twelve bits set but yields only features 1 to 11.
  // 0x1AF88 has nine bits set, one for each of the chunk entries 1 to 9, and 0x1000 is not among
  // them. Adjustment bits without an entry are dropped, so 0xFFFFFFFF still gives just 1 to 7.
  const Case cases[] = {
      {"nothing", 0, 0, 0, {}, {}, {}},
      {"write-back alone", 0x20, 0, 0, {FeatWBCache}, {}, {}},
      {"every feature", 0xFFF, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {}},
      {"pool adjustments", 0, 0x30000, 0, {}, {AdjustPoolName, AdjustPoolLevel}, {}},
      {"every adjustment", 0, 0xFFFFFFFF, 0, {}, {1, 2, 3, 4, 5, 6, 7}, {}},
      {"chunk bit 0x1000 stands for no size", 0, 0, 0x1000, {}, {}, {}},
      {"every chunk size", 0, 0, 0x1AF88, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"4K and 32MB", 0, 0, 0x10008, {}, {}, {ChunkSupported_4K, ChunkSupported_32MB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZeltAdapter adapter;
    adapter.supportedFeatures = c.features;
    adapter.supportedAdjustments = c.adjustments;
    adapter.chunksSupported = c.chunks;
    // Works from the three words stored in the adapter, so they have to be assigned before this
    // call.
    adapter.addDriverFeatures();
    std::vector<int> features, adjustments, chunks;
    for (int i = 0; i < FeatMaxIndex; ++i) {
      if (adapter.getFeature(static_cast<EnumFeature>(i)) == 1) features.push_back(i);
    }
    for (int i = 0; i < AdjustMaxIndex; ++i) {
      if (adapter.getSupportedAdjustment(static_cast<EnumSupportedAdjustment>(i)) == 1) adjustments.push_back(i);
    }
    for (int i = 0; i < ChunkMaxIndex; ++i) {
      if (adapter.getSupportedChunk(static_cast<EnumSupportedChunk>(i)) == 1) chunks.push_back(i);
    }
    EXPECT_EQ(features, c.featureEntries);
    EXPECT_EQ(adjustments, c.adjustmentEntries);
    EXPECT_EQ(chunks, c.chunkEntries);
  }
}

TEST(TieringAdapterTables, MaximumVolumeSizesAreSetWhateverTheDriverReports) {
  ZeltAdapter adapter;
  adapter.addDriverFeatures();
  // The steps are uneven: times 16 from entry 1 to 2, doubling up to entry 6, times 4 for entries
  // 7 and 8, then doubling again. The sizes therefore can't be computed from the index and are
  // spelled out. Entry 0 has no size.
  const uint64_t expected[ChunkMaxIndex] = {0,           0x10000000ULL,   0x100000000ULL,  0x200000000ULL,
                                            0x400000000ULL, 0x800000000ULL, 0x1000000000ULL, 0x4000000000ULL,
                                            0x10000000000ULL, 0x20000000000ULL};
  for (int i = 0; i < ChunkMaxIndex; ++i) {
    EXPECT_EQ(adapter.getMaxVolumeSizeSupported(static_cast<EnumSupportedChunk>(i)), expected[i]) << i;
  }
}

TEST(TieringAdapterTables, IndexesOutsideATableAreIgnored) {
  ZeltAdapter adapter;
  // The nonzero filler makes the reads below meaningful: a 0 from a bad index can't come from a
  // table that holds 7 everywhere.
  adapter.setAll(7);
  EXPECT_EQ(adapter.getFeature(FeatCacheVolume), 7u);
  EXPECT_EQ(adapter.getSupportedAdjustment(AdjustPoolLevel), 7u);
  EXPECT_EQ(adapter.getSupportedChunk(ChunkSupported_32MB), 7u);
  EXPECT_EQ(adapter.getMaxVolumeSizeSupported(ChunkSupported_4K), 0u);  // not a capability table

  // The tiering provider reads adjustment 8 and chunk 10: past the tables.
  adapter.setFeature(FeatMaxIndex, 1);
  adapter.setSupportedAdjustment(AdjustMaxIndex, 1);
  adapter.setSupportedChunk(ChunkMaxIndex, 1);
  adapter.setMaxVolumeSizeSupported(ChunkMaxIndex, 1);
  // A negative index needs its own check, since a signed comparison with the upper bound alone
  // would let it through.
  adapter.setFeature(static_cast<EnumFeature>(-1), 1);
  // A read outside a table gives 0, the same answer as for an unsupported entry, so a caller with
  // a larger index sees "not supported".
  EXPECT_EQ(adapter.getFeature(FeatMaxIndex), 0u);
  EXPECT_EQ(adapter.getFeature(static_cast<EnumFeature>(-1)), 0u);
  EXPECT_EQ(adapter.getSupportedAdjustment(AdjustMaxIndex), 0u);
  EXPECT_EQ(adapter.getSupportedChunk(ChunkMaxIndex), 0u);
  EXPECT_EQ(adapter.getMaxVolumeSizeSupported(ChunkMaxIndex), 0u);
  // A 0 within range is stored and replaces the 7; the ignored writes above have not disabled the
  // setter.
  adapter.setFeature(FeatDedup, 0);
  EXPECT_EQ(adapter.getFeature(FeatDedup), 0u);
}

TEST(TieringObjects, LogicalDeviceRecordCutsItsTexts) {
  auto reply = std::make_unique<_JOV_IOCTL_DEVICES_BUFFER>();
  // Using the second record also tests the step from one record to the next; at index 0 a wrong
  // record size would go unnoticed.
  uint8_t* record = reply->bytes + jovdevices::kRecords + jovdevices::kRecordSize;  // record 1
  setRecordU32(reply->bytes, jovdevices::kCount, 2);
  putText(record, jovdevice::kName, std::string(32, 'n'));
  putText(record, jovdevice::kSerial, "SERIAL");
  putText(record, jovdevice::kWwid, "12345678");
  putText(record, jovdevice::kVendor, "VEND\tOR");
  putText(record, jovdevice::kModel, "MODEL");
  setRecordU16(record, jovdevice::kDeviceNumber, 0xABCD);
  // 0x6 sets bits 1 and 2 and leaves bit 0 clear: bootable and partitioned, but not in use.
  setRecordU8(record, jovdevice::kProperties, 0x6);
  // A status that matches none of the known states makes all three state queries false; there is
  // no fallback state.
  setRecordU8(record, jovdevice::kStatus, 5);

  std::unique_ptr<ZeltLogicalDevice> device(ZeltLogicalDevice::build(reply.get(), 1));
  // The last place of a text is kept for the terminator: 32 characters come back as 31, and the
  // eight of the wwid as seven.
  EXPECT_EQ(std::string(device->getLogicalDeviceName()), std::string(31, 'n'));
  EXPECT_STREQ(device->getWwid(), "1234567");
  EXPECT_STREQ(device->getVendor(), "Unknown");  // a tab is not printable
  EXPECT_EQ(device->getDeviceNumber(), 0xABCDu);
  EXPECT_FALSE(device->isUsedByVandrellPro());
  EXPECT_TRUE(device->isBootable());
  EXPECT_TRUE(device->hasPartition());
  EXPECT_FALSE(device->isOffline() || device->isOnline() || device->isSubOptimal());
  EXPECT_TRUE(device->isInstanceOf("LogicalDevice"));
  EXPECT_STREQ(device->typeName(), "LogicalDevice");

  ZeltLogicalDevice copy(*device);
  // This compares pointers, not texts: the copy must hold its own buffers, so that destroying one
  // object leaves the other intact.
  EXPECT_NE(copy.getVendor(), device->getVendor());
  EXPECT_STREQ(copy.getVendor(), "Unknown");
  EXPECT_STREQ(copy.getSerialNum(), "SERIAL");
  EXPECT_EQ(copy.getDeviceNumber(), 0xABCDu);
}

TEST(TieringObjects, PoolLevelsAndFlags) {
  struct Case {
    uint8_t driverLevel, flags, status;
    uint32_t level;
    bool internal, offline, online, subOptimal;
  };
  // The driver's level is not simply lowered by one: 3 becomes 1, while 0, 1 and 2 all become 0.
  // Only flag 0x10 marks an internal pool, as 0x0F does not and 0xFF does. Status 0, 1 and 2 mean
  // offline, online and suboptimal; 9 matches none of them.
  const Case cases[] = {
      {1, 0x00, 0, 0, false, true, false, false},
      {3, 0x10, 1, 1, true, false, true, false},
      {2, 0x0F, 2, 0, false, false, false, true},
      {0, 0xFF, 9, 0, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.driverLevel));
    auto reply = std::make_unique<_JOV_IOCTL_TIERS_BUFFER>();
    uint8_t* record = reply->bytes + jovtiers::kRecords;
    setRecordU8(reply->bytes, jovtiers::kCount, 1);
    putText(record, jovpool::kName, std::string(32, 'p'));
    setRecordU8(record, jovpool::kStatus, c.status);
    setRecordU8(record, jovpool::kLevel, c.driverLevel);
    setRecordU8(record, jovpool::kFlags, c.flags);
    setRecordU64(record, jovpool::kCapacity, 1000);
    std::unique_ptr<ZeltVirtualPool> pool(ZeltVirtualPool::build(reply.get(), 0));
    EXPECT_EQ(std::strlen(pool->getName()), 31u);
    EXPECT_EQ(pool->getLevel(), c.level);
    EXPECT_EQ(pool->isDataCacheInternalPool(), c.internal);
    EXPECT_EQ(pool->isOffline(), c.offline);
    EXPECT_EQ(pool->isOnline(), c.online);
    EXPECT_EQ(pool->isSubOptimal(), c.subOptimal);
    EXPECT_EQ(pool->getAvailableCapacity(), 1000u);
  }
}

TEST(TieringObjects, PoolUseAddsUpAndNeverWrapsAround) {
  ZeltVirtualPool pool;
  pool.capacity = 1000;
  // Despite its name the setter adds to the earlier value, 300 + 200 = 500, so calling it twice
  // for the same use counts that use twice.
  pool.setUsedCapacity(300);
  pool.setUsedCapacity(200);
  EXPECT_EQ(pool.getUsedCapacity(), 500u);
  EXPECT_EQ(pool.getAvailableCapacity(), 500u);
  pool.setUsedCapacity(900);  // more than the capacity, as a confused driver may report
  EXPECT_EQ(pool.getUsedCapacity(), 1400u);
  // 1000 - 1400 in unsigned arithmetic would wrap to a huge free capacity; the result is held at 0
  // instead.
  EXPECT_EQ(pool.getAvailableCapacity(), 0u);

  pool.setUsedByVolume(true);
  std::strcpy(pool.name, "copied");
  ZeltVirtualPool copy(pool);
  EXPECT_NE(copy.getName(), pool.getName());
  EXPECT_STREQ(copy.getName(), "copied");
  EXPECT_TRUE(copy.isUsedByVolume());
  EXPECT_EQ(copy.getUsedCapacity(), 1400u);
}

TEST(TieringObjects, VolumeRecordAndCopy) {
  auto reply = std::make_unique<_JOV_IOCTL_VDS_BUFFER>();
  uint8_t* record = reply->bytes + jovvds::kRecords + jovvds::kRecordSize;  // record 1
  setRecordU8(reply->bytes, jovvds::kCount, 2);
  putText(record, jovvolume::kDescription, std::string(64, 'd'));
  setRecordU32(record, jovvolume::kVolumeId, 77);
  setRecordU8(record, jovvolume::kMemberCount, 9);  // past the two member records
  setRecordU8(record, jovvolume::kState, 1);
  setRecordU8(record, jovvolume::kKnob, 3);
  std::unique_ptr<ZeltVirtualVolume> volume(ZeltVirtualVolume::build(reply.get(), 1));
  EXPECT_EQ(std::strlen(volume->getDescription()), 63u);
  // No device number was written to the record; the 1 matches the index passed to build().
  EXPECT_EQ(volume->getDeviceNumber(), 1u);
  EXPECT_EQ(volume->getVirtualVolumeID(), 77u);
  // The reported 9 is limited to 2, so a loop over the valid pools stays within the member
  // records.
  EXPECT_EQ(volume->getNumberofValidPools(), 2u);
  EXPECT_EQ(volume->getKnobSetting(), 3u);
  EXPECT_TRUE(volume->isOnline());
  EXPECT_FALSE(volume->isDataCacheVolume());  // only the adapter knows the pools

  // The flag is not part of the record, so it is set by hand here to show that a copy carries it
  // along.
  volume->setDataCacheVolume(true);
  ZeltVirtualVolume copy(*volume);
  EXPECT_NE(copy.getDescription(), volume->getDescription());
  EXPECT_EQ(std::string(copy.getDescription()), std::string(63, 'd'));
  EXPECT_TRUE(copy.isDataCacheVolume());
}

TEST(TieringObjects, AdapterCopyAndNames) {
  ZeltAdapter adapter;
  std::strcpy(adapter.quvexName, "product");
  adapter.majorRevision = 5;
  adapter.vandrellPlusEnabled = 1;
  adapter.setSupportedChunk(ChunkSupported_64K, 1);
  ZeltAdapter copy(adapter);
  EXPECT_NE(copy.getQuvexName(), adapter.getQuvexName());
  EXPECT_STREQ(copy.getQuvexName(), "product");
  EXPECT_EQ(copy.getMajorRevision(), 5u);
  EXPECT_TRUE(copy.isVandrellPlusEnabled());
  EXPECT_EQ(copy.getSupportedChunk(ChunkSupported_64K), 1u);
  // A type check accepts the class's own name and the general one, so code that asks for an
  // "Adapter" also finds this class.
  EXPECT_TRUE(copy.isInstanceOf("ZeltAdapter"));
  EXPECT_TRUE(copy.isInstanceOf("Adapter"));
  EXPECT_FALSE(copy.isInstanceOf("VirtualPool"));
  EXPECT_STREQ(copy.serializedName(), "ZeltAdapter");

  ZeltChunk chunk;
  // For a chunk the type name and the serialized name differ, and isInstanceOf() accepts both.
  EXPECT_STREQ(chunk.typeName(), "ZeltChunk");
  EXPECT_STREQ(chunk.serializedName(), "Chunk");
  EXPECT_TRUE(chunk.isInstanceOf("ZeltChunk"));
  EXPECT_TRUE(chunk.isInstanceOf("Chunk"));
  EXPECT_FALSE(chunk.isInstanceOf("LogicalDevice"));
}

TEST(TieringUtil, PrintableTexts) {
  struct Case {
    // A std::string rather than a char pointer, because one case has a zero byte in the middle and
    // needs its explicit length of 5.
    std::string text;
    bool printable;
  };
  // An empty text passes. 0x7f lies just past the last printable ASCII character, and the two
  // UTF-8 bytes of the accented letter are rejected too.
  const Case cases[] = {{"", true}, {"Disk 1 (a-b)", true}, {"tab\there", false},
                        {std::string("nul\0x", 5), false}, {"\x7f", false}, {"caf\xc3\xa9", false}};
  for (const Case& c : cases) EXPECT_EQ(ZeltUtil::isValidPrintableString(c.text), c.printable) << c.text;

  // The replacement is written into the caller's buffer, so that buffer needs at least 8 bytes:
  // seven letters and the terminator, exactly what this array holds.
  char shortField[8] = "a\x01";
  char* text = shortField;
  ZeltUtil::fillEmptyStringIfInvalidChar(&text);
  EXPECT_STREQ(shortField, "Unknown");
  char good[8] = "fine";
  text = good;
  ZeltUtil::fillEmptyStringIfInvalidChar(&text);
  EXPECT_STREQ(good, "fine");
  // Neither a null text nor a null pointer to the text may be dereferenced; the test passes if
  // both calls simply return.
  text = nullptr;
  ZeltUtil::fillEmptyStringIfInvalidChar(&text);
  ZeltUtil::fillEmptyStringIfInvalidChar(nullptr);
}

}  // namespace
