// The feature list from a cached controller instance and the
// performance-mode parameters decoded from the controller's block.
#include <cstring>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/routines/FeatureRoutines.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// The order carries meaning. A name's index is its expected place in the answered list, and it
// also sets the value cached for it, so moving or inserting a name shifts the counts and argument
// numbers used in the tests below. There are 30 names, at indexes 0 to 29.
const std::vector<std::string> kLimitNames{
    "MaxLogicalDrives",     "MaxArrays",        "MaxSpannedArrays",        "MaxChannels",      "MaxIDs",
    "MaxDevsPerArray",      "MaxControllers",   "MaxJBODs",                "MaxConfiguredDrives",
    "MaxGlobalSpares",      "MaxDedSparePerLD", "MaxLDMembers",            "MaxRAID0Members",  "MaxRAID5Members",
    "MaxRAIDVolumeMembers", "MaxSpannedVolumeMembers", "MaxTopLevelLDs", "MaxSnapshots",     "MaxStripeSize",
    "MinStripeSize",        "MaxNumberOfPHYs",  "MaxSASPorts",             "MaxRAID1EMembers", "MaxRAID5EEMembers",
    "MaxRAID6Members",      "MaxRAID6MajCycle", "MaxRAID10Members",        "MaxRAID50Members", "MaxRAID60Members",
    "OrvelCacheFetchRate"};

// Gives the argument names in the order they were added, so a comparison with an expected vector
// checks order and count as well as presence.
std::vector<std::string> namesOf(const CIMMethodParam& out) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < out.getArgumentCount(); ++i) names.push_back(out.getArgument(i).getName());
  return names;
}

// The count must not exceed the 30 limit names, since the end iterator is computed without a
// check.
std::vector<std::string> firstNames(size_t count) {
  return std::vector<std::string>(kLimitNames.begin(), kLimitNames.begin() + count);
}

// A cached controller 5 with every limit (limit i holds 100 + i) but those
// left out, and capability lists of the given lengths.
void cacheController(const std::set<std::string>& leftOut, size_t names, size_t values) {
  rezCIMInstanceWrapper instance = controllerInstance(5);
  for (size_t i = 0; i < kLimitNames.size(); ++i) {
    // A limit that is left out keeps its index, so the limits after it still hold 100 plus their
    // own place in the table.
    if (leftOut.count(kLimitNames[i]) != 0) continue;
    if (kLimitNames[i] == "MaxRAID6MajCycle") {
      // This limit is cached as a 32-bit value, and 70000 does not fit in 16 bits: cut down it
      // would read 4464, so a narrowed answer would show. Cached names carry the prefix CS, which
      // the answered names do not have.
      instance.rezAddProp<unsigned int>("CS" + kLimitNames[i], 70000, false, false);
    } else {
      instance.rezAddProp<unsigned short>("CS" + kLimitNames[i], static_cast<unsigned short>(100 + i), false, false);
    }
  }
  // The two lists get separate lengths so that a case can make them disagree. Their contents are
  // one repeated name and one repeated number, because the test looks at the sizes alone.
  instance.rezAddProp<std::vector<std::string>>("CSfeatPropNames", std::vector<std::string>(names, "FeatRaid6"), false,
                                                false);
  instance.rezAddProp<std::vector<unsigned int>>("CSfeatPropValues", std::vector<unsigned int>(values, 1), false, false);
  std::vector<CIMProperty> key{keyOf("CSName", "qelController_5")};
  // The cases reuse the key of controller 5, so an instance left by the case before is taken out
  // first. The result is not checked, because there may be nothing to remove.
  QelCacheManager::getInstance(true)->deleteObjectInstance(QEL_OBJ_CONTROLLER, key);
  // A failed ASSERT leaves this helper but not the test that called it. It also needs a function
  // returning void, which is why the helper answers nothing.
  ASSERT_EQ(QelCacheManager::getInstance(true)->addObjInstance(QEL_OBJ_CONTROLLER, instance), 0u);
}

using FeatureListTest = RecordingGatewayTest;

// Runs the method against one cached instance per case and compares the answered names even when
// the call fails, because the arguments added before the missing property stay in the answer.
TEST_F(FeatureListTest, TheListFollowsTheFixedOrderAndEndsAtTheFirstMissingProperty) {
  struct Case {
    std::set<std::string> leftOut;
    size_t names, values;
    uint32_t result;
    std::vector<std::string> answered;
  };
  // The two capability lists come after the 30 limits, at indexes 30 and 31, and are answered
  // under shorter names than those they are cached under.
  std::vector<std::string> everything = kLimitNames;
  everything.push_back("FeatNames");
  everything.push_back("FeatValues");
  std::vector<std::string> withNames = kLimitNames;
  withNames.push_back("FeatNames");
  // MaxRAID6MajCycle has index 25, so leaving it out gives result 4 after 25 names;
  // OrvelCacheFetchRate has index 29 and gives 29. With 317 names against 316 values the names are
  // already answered when the call fails, so FeatNames is there and FeatValues is not. Two empty
  // lists agree in length and succeed.
  const Case cases[] = {
      {{}, 317, 317, 0, everything},
      {{}, 0, 0, 0, everything},
      {{"MaxRAID6MajCycle"}, 3, 3, 4, firstNames(25)},
      {{"OrvelCacheFetchRate"}, 3, 3, 4, firstNames(29)},
      {{}, 317, 316, 4, withNames},
  };
  for (const Case& c : cases) {
    cacheController(c.leftOut, c.names, c.values);
    CIMMethodParam out;
    EXPECT_EQ(gateway().execute(CIMObjectPath("h", "ns", "QEL_ControllerView", {keyOf("CSName", "qelController_5")}),
                                "GetFeatutreList", CIMMethodParam(), out),
              c.result);
    EXPECT_EQ(namesOf(out), c.answered);
    // The checks by index below need the complete list; after a failure the later arguments do not
    // exist.
    if (c.result != 0) continue;
    // MaxControllers has index 6, so its cached value is 100 + 6.
    EXPECT_EQ(out.getArgument(6).uint16Value().m_data, std::vector<unsigned short>{106});  // MaxControllers
    EXPECT_EQ(out.getArgument(25).getType(), PDT_UINT32);
    EXPECT_EQ(out.getArgument(25).uint32Value().m_data, std::vector<unsigned int>{70000});
    EXPECT_EQ(out.getArgument(30).getType(), PDT_STRING_ARRAY);
    EXPECT_EQ(out.getArgument(30).stringValue().m_data.size(), c.names);
    EXPECT_EQ(out.getArgument(31).getType(), PDT_UINT32_ARRAY);
    EXPECT_EQ(out.getArgument(31).uint32Value().m_data.size(), c.values);
  }
  // Nothing clears the calls between cases, so this one check covers the whole loop, the failing
  // cases included.
  EXPECT_TRUE(library_.calls.empty()) << "the list comes from the cache alone";
}

// Tells two failures apart: an object path without keys gives 4, and a well-formed key for a
// controller that was not cached gives 10. Neither leaves a partial answer.
TEST_F(FeatureListTest, WithoutKeysOrACachedControllerNothingIsAnswered) {
  struct Case {
    std::vector<CIMProperty> keys;
    uint32_t result;
  };
  for (const Case& c : {Case{{}, 4}, Case{{keyOf("CSName", "qelController_9")}, 10}}) {
    CIMMethodParam out;
    EXPECT_EQ(gateway().execute(CIMObjectPath("h", "ns", "QEL_ControllerView", c.keys), "GetFeatutreList",
                                CIMMethodParam(), out),
              c.result);
    EXPECT_EQ(out.getArgumentCount(), 0u);
  }
}

// Builds a block from pairs of offset and value. The block starts zeroed, so a byte that is not
// named leaves its presence bits clear.
PERF_MODE_PARAMS block(std::initializer_list<std::pair<size_t, unsigned char>> bytes) {
  PERF_MODE_PARAMS params{};
  for (const auto& [offset, value] : bytes) params.bytes[offset] = value;
  return params;
}

// Byte 2 holds the mode, byte 8 the presence bits of the eight switches and byte 20 their states;
// bytes 12 and 13 hold the presence bits of the thirteen parameters. In the second case 0x81 marks
// the first and the last switch. In the last case 0xff, 0xff and 0x1f mark 8, 8 and 5 entries,
// which with the mode makes 22 names.
TEST(PerformanceModeBlockTest, OnlyTheSwitchesAndParametersMarkedPresentAreAnswered) {
  struct Case {
    PERF_MODE_PARAMS params;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {block({{2, 31}}), {"PerfMode"}},
      {block({{2, 0}, {8, 0x81}, {20, 0x01}}), {"PerfMode", "RepPreFetchFlag", "IOCoal"}},
      {block({{2, 5}, {12, 0x01}, {13, 0x10}, {24, 40}, {36, 0x2C}, {37, 0x01}}),
       {"PerfMode", "CacheMaxDirty", "R1SeqDetectionThreshold"}},
      {block({{2, 255}, {8, 0xff}, {12, 0xff}, {13, 0x1f}}),
       {"PerfMode", "RepPreFetchFlag", "IOSortFlag", "InsertLRU", "DynamicShare", "ReadLoadByPass", "WriteLoadByPass",
        "LargeWriteByPass", "IOCoal", "CacheMaxDirty", "CacheDemandFlushThr", "CachePageSize",
        "CacheReservedForInactive", "CacheAdditionalWrites", "CacheMinFlushStripe", "CacheBypassWriteIOSize",
        "IOLimitSataHdd", "IOLimitSataSsd", "IOLimitSasHdd", "IOLimitSasSsd", "R1SeqReadLowQDThreshold",
        "R1SeqDetectionThreshold"}},
  };
  for (const Case& c : cases) {
    CIMMethodParam out;
    appendPerfModeArguments(c.params, out);
    EXPECT_EQ(namesOf(out), c.names);
  }
  CIMMethodParam out;
  appendPerfModeArguments(cases[0].params, out);
  // Mode 31 is answered as a word, while modes 0 and 5 below come back as their decimal digits.
  EXPECT_EQ(out.getArgument(0).stringValue().m_data, std::vector<std::string>{"MAX"});
  EXPECT_TRUE(out.getArgument(0).m_isKey);
  // Arguments are appended, so without clearing, index 0 would still be the answer of the previous
  // block.
  out.clearArgument();
  appendPerfModeArguments(cases[1].params, out);
  EXPECT_EQ(out.getArgument(0).stringValue().m_data, std::vector<std::string>{"0"});
  EXPECT_EQ(out.getArgument(1).boolValue().m_data, std::vector<bool>{true});
  // Byte 20 is 0x01, so bit 7 is clear: IOCoal is marked present in byte 8 and is answered as
  // false instead of being left out.
  EXPECT_EQ(out.getArgument(2).boolValue().m_data, std::vector<bool>{false});
  out.clearArgument();
  appendPerfModeArguments(cases[2].params, out);
  EXPECT_EQ(out.getArgument(0).stringValue().m_data, std::vector<std::string>{"5"});
  EXPECT_EQ(out.getArgument(1).uint8Value().m_data, std::vector<unsigned char>{40});
  // The value is stored low byte first in bytes 36 and 37: 0x2C + 0x01 * 256 = 44 + 256 = 300.
  EXPECT_EQ(out.getArgument(2).uint32Value().m_data, std::vector<unsigned int>{300});
}

// Answers with a scripted block and notes the mode asked for.
class PerformanceLibrary : public RecordingLibrary {
 public:
  // The mode is noted before the base class answers, so a failing call is recorded too. The base
  // class keeps the call list and decides the result, and the scripted block is copied over only
  // on success.
  Ret GetPerfModeParameters(const Addr& a, EnumPerformanceMode mode, PERF_MODE_PARAMS& params) override {
    askedMode = mode;
    const Ret answer = RecordingLibrary::GetPerfModeParameters(a, mode, params);
    if (answer.getReturn() == 0) std::memcpy(params.bytes, scripted.bytes, sizeof params.bytes);
    return answer;
  }
  // Mode 31 with the first switch marked present. The block does not depend on the mode asked for,
  // so each successful case answers the same two names.
  PERF_MODE_PARAMS scripted = block({{2, 31}, {8, 0x01}});
  int askedMode = -1;
};

using PerformanceModeTest = RecordingGatewayTestOf<PerformanceLibrary>;

// The key is a controller number, an underscore and a mode, given as a number or as a word in
// either letter case. The test follows both parts to the library call.
TEST_F(PerformanceModeTest, TheKeyNamesControllerAndModeAndAFailureAnswersNothing) {
  struct Case {
    const char* key;  // null: no key
    uint32_t result;
    unsigned long long controller;
    int mode;  // -1: nothing asked
  };
  // 255 is the largest mode taken here. 258 would become 2 in one byte and 65536 would become 0 in
  // sixteen bits, so both are refused rather than cut down to another target. A key without an
  // underscore gives 4, and no key at all gives 13.
  const Case cases[] = {
      {"1_max", 0, 1, 31}, {"0_Min", 0, 0, 30}, {"2_7", 0, 2, 7},     {"0_255", 0, 0, 255},
      {"0_abc", 4, 0, -1}, {"0_258", 4, 0, -1}, {"65536_1", 4, 0, -1}, {"7", 4, 0, -1}, {nullptr, 13, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key != nullptr ? c.key : "(no key)");
    // Both records are reset for each case, or a refused key would still show the call and mode of
    // an earlier one.
    library_.calls.clear();
    library_.askedMode = -1;
    std::vector<CIMProperty> keys;
    if (c.key != nullptr) keys.push_back(keyOf("PerfMode", c.key));
    CIMMethodParam out;
    EXPECT_EQ(gateway().execute(CIMObjectPath("h", "ns", "QEL_PerfModeView", keys), "GetPerformanceModeParams",
                                CIMMethodParam(), out),
              c.result);
    EXPECT_EQ(library_.askedMode, c.mode);
    if (c.mode < 0) {
      EXPECT_TRUE(library_.calls.empty());
      EXPECT_EQ(out.getArgumentCount(), 0u);
      continue;
    }
    EXPECT_EQ(library_.calls.front().controller, c.controller);
    EXPECT_EQ(namesOf(out), (std::vector<std::string>{"PerfMode", "RepPreFetchFlag"}));
  }
  // The key is well formed here, so the result 6 comes from the library's failure, and the block
  // is not decoded into arguments.
  library_.answer = RecordingLibrary::Answer::Failure;
  CIMMethodParam out;
  EXPECT_EQ(gateway().execute(CIMObjectPath("h", "ns", "QEL_PerfModeView", {keyOf("PerfMode", "0_1")}),
                              "GetPerformanceModeParams", CIMMethodParam(), out),
            6u);
  EXPECT_EQ(out.getArgumentCount(), 0u);
}

}  // namespace
}  // namespace accesstest
