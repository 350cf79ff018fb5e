// Chunk and drive instances named by CIM clients turned into the member
// chunks of a logical-drive request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"
#include "RaidLib/Util/LogicalDriveSpec.h"

using CIM_NS::fwf::CIMInstance;
using CIM_NS::fwf::CIMProperty;
using CIM_NS::fwf::CIMValue;
using CIM_NS::fwf::CommonFunctions;
using fwtest::LogCapture;
using namespace STORLIB_NS;

namespace {

// Feeds chunk instances to buildChunkSpec and checks the chunks it appends, the drive count it
// reports and its return code. Device ids are texts such as "0_1_2_0", whose second and third
// fields become channel 1 and device 2. The first test covers valid and empty input, the second
// one malformed id at a time between two valid ones. This is the error line expected once for each
// refused id.
const char kNoDeviceId[] = "Could Not Obtain DeviceID of Chunk";

// The id is added as a key binding, since the same text in a plain property is refused.
CIMInstance chunkNamed(const std::string& deviceId) {
  CIMInstance instance("QEL_StorageExtent");
  instance.addCimKeyBinding(fwtest::keyOf("DeviceID", deviceId));
  return instance;
}

std::vector<std::pair<unsigned long, unsigned long>> drivesOf(const LogicalDriveSpec& spec) {
  std::vector<std::pair<unsigned long, unsigned long>> out;
  for (const ChunkSpec& c : spec.chunks) out.emplace_back(c.channelID, c.deviceID);
  return out;
}

}  // namespace

TEST(ChunkSpecBuilder, OneChunkPerInstanceAndEachDriveCountedOnce) {
  LogicalDriveSpec spec;
  // A chunk already in the spec must stay first and must not count as a drive of this call.
  spec.addChunk(7, 7, 100, 200, 1, static_cast<EnumChunkType>(1));
  std::vector<CIMInstance> instances = {chunkNamed("0_1_2_0"), chunkNamed("0_1_2_4096"), chunkNamed("0_1_3_0")};
  // A value no case here would produce, so an untouched count can be told from a written one.
  unsigned drives = 99;
  EXPECT_EQ(CommonFunctions::buildChunkSpec(spec, instances, drives), 0);
  // Three instances name two drives: 1/2 appears twice and 1/3 once.
  EXPECT_EQ(drives, 2u);
  using Drives = std::vector<std::pair<unsigned long, unsigned long>>;
  EXPECT_EQ(drivesOf(spec), (Drives{{7, 7}, {1, 2}, {1, 2}, {1, 3}}));
  // Starts at 1 to skip the chunk added by hand. The appended ones carry only channel and device;
  // even the 4096 ending the second id does not reach start.
  for (size_t i = 1; i < spec.chunks.size(); ++i) {
    const ChunkSpec& c = spec.chunks[i];
    EXPECT_EQ(c.logicalID, 0x7fffffffUL);
    EXPECT_EQ(c.start, 0u);
    EXPECT_EQ(c.count, 0u);
    EXPECT_EQ(c.group, 0u);
    EXPECT_EQ(static_cast<int>(c.type), 0);
  }

  // An empty list succeeds and resets the count to 0, although the spec still holds four chunks.
  std::vector<CIMInstance> none;
  EXPECT_EQ(CommonFunctions::buildChunkSpec(spec, none, drives), 0);
  EXPECT_EQ(drives, 0u);
}

TEST(ChunkSpecBuilder, MalformedDeviceIdsAreRefusedNeverReadAsDriveZero) {
  LogCapture log;
  auto mistypedKey = [] {
    CIMInstance instance("QEL_StorageExtent");
    instance.addCimKeyBinding(
        CIMProperty("DeviceID", CIMValue<unsigned short>(12, false, false), true, CIM_NS::fwf::PDT_UINT16, false));
    return instance;
  };
  auto keyAsPlainProperty = [] {
    CIMInstance instance("QEL_StorageExtent");
    instance.addProperty(fwtest::stringOf("DeviceID", "0_1_2_0"));
    return instance;
  };
  struct Case {
    const char* what;
    CIMInstance instance;
  };
  // Each id breaks one rule: channel and device must be present, digits only and in range.
  // 2147483647 is refused because it equals 0x7fffffff, the value that marks an unset logicalID
  // above.
  const Case cases[] = {
      {"letters", chunkNamed("0_a_b_0")},
      {"digits then letters", chunkNamed("0_1x_2_0")},
      {"one field", chunkNamed("0")},
      {"no device field", chunkNamed("0_1")},
      {"empty channel", chunkNamed("0__2_0")},
      {"empty text", chunkNamed("")},
      {"sign", chunkNamed("0_-1_2_0")},
      {"blank", chunkNamed("0_ 1_2_0")},
      {"the unset value", chunkNamed("0_1_2147483647_0")},
      {"beyond 64 bits", chunkNamed("0_99999999999999999999_2_0")},
      {"no DeviceID key", keyAsPlainProperty()},
      {"DeviceID not a string", mistypedKey()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.reset();
    LogicalDriveSpec spec;
    // The bad id sits in the middle to show where the work stops: 4/5 has been appended and stays,
    // and 6/7 is never reached.
    std::vector<CIMInstance> instances = {chunkNamed("0_4_5_0"), c.instance, chunkNamed("0_6_7_0")};
    unsigned drives = 99;
    EXPECT_EQ(CommonFunctions::buildChunkSpec(spec, instances, drives), 3);
    // On failure the caller's count is left as it was, not set to the one drive already seen.
    EXPECT_EQ(drives, 99u);
    using Drives = std::vector<std::pair<unsigned long, unsigned long>>;
    EXPECT_EQ(drivesOf(spec), (Drives{{4, 5}}));
    EXPECT_EQ(log.count(LogCapture::error(kNoDeviceId)), 1u);
  }
}
