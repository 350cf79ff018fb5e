// Chunk instances written for a drive's chunks and read back from what a
// CIM client sends.
#include "CIM_Providers/access/instances/ChunkInstances.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

using qel::ChunkSpec;

// Writes chunks as CIM instances and reads them back into chunk specs, comparing both forms. The
// written side carries byte addresses and joined identifiers; the reader has to recover block
// numbers and separate ids from them. A chunk outside a logical drive has no PoolId, and its
// logical id then reads back as this constant. The second test damages one property at a time and
// expects the reader to return an error with no specs at all.
constexpr unsigned long kUnset = 0x7fffffff;

rezCIMInstanceWrapper chunkOf(int logicalDrive) {
  rezCIMInstanceWrapper instance;
  // The fixed arguments reappear in the checks: controller 1, channel 0 and device 4 form the
  // DeviceID, 2048 and 1000 are the start and length in blocks, and 0x10002 is too wide for the
  // 16-bit GroupNum. A logical drive of -1 means that the chunk belongs to none.
  addChunkDetails(instance, _pdiskIdf{1, 0, 4}, logicalDrive, 2048, 1000, static_cast<qel::EnumChunkType>(1), 5,
                  static_cast<qel::EnumChunkState>(3), 0x10002, 4);
  return instance;
}

TEST(ChunkInstances, RoundTrip) {
  struct Case {
    int logicalDrive;
    std::vector<std::string> names;
    unsigned long logicalId;
  };
  const std::vector<std::string> head = {"SystemCreationClassName", "SystemName", "CreationClassName", "DeviceID",
                                         "StartAddress", "EndAddress"};
  const std::vector<std::string> tail = {"NumberOfBlocks", "BlockSize", "ChunkState", "ChunkType", "IsReserverd",
                                         "Group", "GroupNum", "GroupSize"};
  // PoolId sits between EndAddress and NumberOfBlocks. The whole name list is compared, so a
  // property written in another position fails the test as well.
  auto join = [&](bool pool) {
    std::vector<std::string> names = head;
    if (pool) names.push_back("PoolId");
    names.insert(names.end(), tail.begin(), tail.end());
    return names;
  };
  for (const Case& c : {Case{-1, join(false), kUnset}, Case{3, join(true), 3}}) {
    SCOPED_TRACE(c.logicalDrive);
    rezCIMInstanceWrapper chunk = chunkOf(c.logicalDrive);
    EXPECT_EQ(namesOf(chunk), c.names);
    EXPECT_EQ(firstString(*chunk.getPropertyByName("SystemName")), "qelController_1");
    // The last field is the start address in bytes, 2048 * 512 = 1048576. The reader needs all
    // four fields.
    EXPECT_EQ(firstString(*chunk.getPropertyByName("DeviceID")), "1_0_4_1048576");
    EXPECT_EQ(chunk.getPropertyByName("StartAddress")->getUint64Value().m_data.at(0), 1048576u);
    // The end is exclusive: 1048576 + 1000 * 512 = 1560576, the first byte after the chunk.
    EXPECT_EQ(chunk.getPropertyByName("EndAddress")->getUint64Value().m_data.at(0), 1560576u);
    EXPECT_EQ(chunk.getPropertyByName("GroupNum")->getUint16Value().m_data.at(0), 2u);  // the low 16 bits
    EXPECT_EQ(chunk.getKeyPropertyList().size(), 4u);
    if (c.logicalDrive != -1) {
      EXPECT_EQ(chunk.getPropertyByName("PoolId")->getStringValue().m_data, (std::vector<std::string>{"1_3"}));
    }

    std::vector<ChunkSpec> specs(1);  // appended after what is there
    ASSERT_EQ(rezutGetChunkSpecFromCimInst({chunk}, specs), 0u);
    ASSERT_EQ(specs.size(), 2u);
    const ChunkSpec& spec = specs[1];
    EXPECT_EQ(spec.logicalID, c.logicalId);
    EXPECT_EQ(spec.channelID, 0u);
    EXPECT_EQ(spec.deviceID, 4u);
    EXPECT_EQ(spec.start, 2048u);
    EXPECT_EQ(spec.count, 1000u);
    EXPECT_EQ(spec.group, 5u);
    EXPECT_EQ(static_cast<int>(spec.type), 1);

    qel::FreeSpaceVector freeSpace;
    // Unlike the call above, this overload does not append: the two specs already in the vector
    // are dropped and only the one just read remains.
    ASSERT_EQ(rezutGetChunkSpecFromCimInst({chunk}, specs, freeSpace), 0u);
    EXPECT_EQ(specs.size(), 1u);
  }
}

// What a client sends back is refused whole when a chunk cannot be read.
TEST(ChunkInstances, RefusesUnreadableChunks) {
  LogCapture log;
  // Starts from a chunk without a PoolId, so that the DeviceID is the only thing that can cause
  // the refusal.
  auto withDeviceId = [](const std::string& id) {
    rezCIMInstanceWrapper chunk = chunkOf(-1);
    chunk.getPropertyByName("DeviceID")->mutableStringValue().m_data = {id};
    return chunk;
  };
  auto without = [](const std::string& name) {
    CIMInstance stripped;
    for (const CIMProperty& p : chunkOf(3).getPropertyList()) {
      if (p.getName() != name) stripped.addProperty(p);
    }
    return stripped;
  };
  // A PoolId that is present but holds no value is an error, whereas a chunk with no PoolId at all
  // is accepted and reads as unset.
  rezCIMInstanceWrapper emptyPool = chunkOf(3);
  emptyPool.getPropertyByName("PoolId")->mutableStringValue().m_data.clear();
  rezCIMInstanceWrapper badPool = chunkOf(3);
  badPool.getPropertyByName("PoolId")->mutableStringValue().m_data = {"1_x"};
  // The channel 2147483647 is a well-formed number equal to kUnset, and it is still refused. Five
  // fields fail just as three do, so the count has to be exactly four.
  const std::vector<std::pair<const char*, CIMInstance>> cases = {
      {"three fields", withDeviceId("1_0_4")},     {"letters", withDeviceId("1_x_4_0")},
      {"empty field", withDeviceId("1__4_0")},     {"channel out of range", withDeviceId("1_2147483647_4_0")},
      {"five fields", withDeviceId("1_0_4_0_0")},  {"no DeviceID", without("DeviceID")},
      {"no StartAddress", without("StartAddress")}, {"no ChunkType", without("ChunkType")},
      {"empty PoolId", emptyPool},                 {"PoolId not numeric", badPool},
  };
  for (const auto& [label, bad] : cases) {
    std::vector<ChunkSpec> specs;
    // The readable chunk comes first on purpose: its spec must not be left in the output when the
    // next chunk fails.
    EXPECT_EQ(rezutGetChunkSpecFromCimInst({chunkOf(-1), bad}, specs), 4u) << label;
    EXPECT_TRUE(specs.empty()) << label;
  }
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] Chunk instance without a usable DeviceID")));
}

}  // namespace
}  // namespace accesstest
