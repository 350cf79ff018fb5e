// Chunks with the controller's partition record, and preserved-cache drives.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"
#include "RaidModel/Implementation/Qel/Logical/QelPreservedLogicalDrive.h"

namespace qeltest {
namespace {

// Builds a partition record by byte offset. The attributes show where each value lands: 72 is the
// partition type, 76 and 80 the primary container's type and number, 92 and 96 the secondary's,
// 108 the read-only flag and 116 the bad block count. The rest stays 0, which is why
// rezMirrorSlaveSpace reads false.
REZ_PARTITION_INFO partition(uint32_t type) {
  REZ_PARTITION_INFO info{};
  setRecordU32(info.bytes, 72, type);
  setRecordU32(info.bytes, 76, 30);
  setRecordU32(info.bytes, 80, 4);
  setRecordU32(info.bytes, 92, 2);
  setRecordU32(info.bytes, 96, 9);
  setRecordU32(info.bytes, 108, 1);
  setRecordU32(info.bytes, 116, 12);
  return info;
}

TEST(QelChunk, PartitionTypesSetTheState) {
  struct Case {
    uint32_t type;
    int state;
  };
  // Types 2, 4, 5 and 7 lead to state 2 and type 3 to state 1. Type 1 and the unlisted type 9 end
  // in state 5.
  for (const Case& c : {Case{2, 2}, Case{4, 2}, Case{5, 2}, Case{7, 2}, Case{3, 1}, Case{1, 5}, Case{9, 5}}) {
    REZ_PARTITION_INFO info = partition(c.type);
    // The chunk is constructed with state 5, so a 2 or a 1 can only have come from the record's
    // type.
    QelChunk chunk(&info, nullptr, nullptr, 0, 100, EnumChunkType(0), 0, EnumChunkState(5), 0, 2);
    EXPECT_EQ(chunk.getChunkState(), c.state) << c.type;
  }
}

TEST(QelChunk, AttributesWithAndWithoutARecord) {
  REZ_PARTITION_INFO info = partition(1);
  QelChunk chunk(&info, nullptr, nullptr, 128, 2048, EnumChunkType(0), 3, EnumChunkState(0), 1, 2);
  const std::string all = attributesOf(chunk);
  EXPECT_NE(all.find("rezPartitionType=1\nrezPrimaryContainerType=30\nrezPrimaryContainerNum=4\n"
                     "rezSecondaryContainerType=2\nrezSecondaryContainerNum=9\nrezReadOnly=true\n"
                     "rezMirrorSlaveSpace=false\nrezBadBlockCount=12\n"),
            std::string::npos)
      << all;
  // The plain configuration output leaves out the controller's own values; only the full attribute
  // text carries them.
  EXPECT_EQ(attributeLines(xmlOf([&](Writer* w) { chunk.writeToXML(w); })).find("rez"), std::string::npos);

  // A chunk without a record still writes each of these attributes, with 0 or false as the value.
  QelChunk bare(nullptr, nullptr, nullptr, 0, 1, EnumChunkType(0), 0, EnumChunkState(0), 0, 1);
  EXPECT_NE(attributesOf(bare).find("rezPartitionType=0\nrezPrimaryContainerType=0\nrezPrimaryContainerNum=0\n"
                                    "rezSecondaryContainerType=0\nrezSecondaryContainerNum=0\nrezReadOnly=false\n"
                                    "rezMirrorSlaveSpace=false\nrezBadBlockCount=0\n"),
            std::string::npos);
  EXPECT_STREQ(chunk.typeName(), "QelChunk");
  EXPECT_STREQ(chunk.serializedName(), "Chunk");

  // The replica gets no record of its own, so its sectors, group position and partition values
  // must all come from the source chunk.
  QelChunk replica(nullptr, &chunk, nullptr, nullptr);
  EXPECT_EQ(replica.getStartSector(), 128u);
  EXPECT_EQ(replica.getNumSector(), 2048u);
  EXPECT_EQ(replica.getGroupPosition(), 1u);
  EXPECT_EQ(attributesOf(replica).substr(attributesOf(replica).find("rezPartitionType")),
            all.substr(all.find("rezPartitionType")));
}

// The simulated controller and the drive's record both name container 7. The first clear removes
// that entry, so the second finds nothing and fails with -5.
TEST_F(QelDeviceTest, ClearingAPreservedCache) {
  SimSettings& settings = sim_.controller(0).spec().firmware.settings;
  std::array<uint8_t, 16> entry{};
  entry[0] = 7;
  settings.preservedEntries = {entry};
  _REZ_PRESERVED_CACHE_INFO_ENTRIES_V1 record{};
  record.bytes[0] = 7;
  record.bytes[2] = 1;
  setRecordU32(record.bytes, 4, 3);
  // The 64-bit value at offset 8 is the one read back as entryValue4.
  setRecordU64(record.bytes, 8, 99);
  QelPreservedLogicalDrive drive(record, adapter_.get());
  EXPECT_EQ(drive.getContainerNumber(), 7u);
  EXPECT_EQ(drive.entryValue4, 99u);
  EXPECT_STREQ(drive.serializedName(), "QelPreservedLogicalDrive");
  // Taken before the clear, so that the check below shows the clear opening the controller for
  // writing exactly once.
  const SimOpenCounts before = sim_.openCounts(0);
  EXPECT_EQ(drive.clearPreservedLogicalDriveCache().getReturn(), 0);
  EXPECT_EQ(settings.preservedCleared, std::vector<uint32_t>{7});
  EXPECT_EQ(sim_.openCounts(0).readWriteOpens, before.readWriteOpens + 1);
  // Nothing left to clear.
  Ret ret = drive.clearPreservedLogicalDriveCache();
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_NE(errorLog().find("RezClearPreservedLogicalDriveCache()"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
