// One controller's performance mode, read through the routine on every get:
// which properties the reply's validity bits let through (the key as the
// client asked it), and the keys and failures that give no instance.
#include "tests/CIM_Providers/hhr/hardware/HardwareTestSupport.h"

namespace hhrtest {
namespace {

constexpr uint64_t kEveryBit = 0x00001FFF000000FFull;
constexpr uint64_t kSomeBits = 1ull | 1ull << 7 | 1ull << 32 | 1ull << 44;

class PerfModeProps : public HardwareTest {
 protected:
  Answer read(const char* key) {
    if (key == nullptr) return p->get(p->path(kNs, "QEL_PerfModeProps"));
    return p->get(p->path(kNs, "QEL_PerfModeProps", {{"PerfMode", key}}));
  }
  // The properties of the one instance, "name:type=value" each.
  static std::vector<std::string> propertiesOf(const std::string& instance) {
    std::vector<std::string> found;
    const size_t open = instance.find('{');
    size_t at = open + 1;
    while (open != std::string::npos && at < instance.size() && instance[at] != '}') {
      size_t end = at;
      bool quoted = false;
      while (end < instance.size() && (quoted || (instance[end] != ',' && instance[end] != '}'))) {
        if (instance[end] == '"') quoted = !quoted;
        ++end;
      }
      found.push_back(instance.substr(at, end - at));
      at = instance[end] == ',' ? end + 1 : end;
      while (at < instance.size() && instance[at] == ' ') ++at;
    }
    return found;
  }
};

TEST_F(PerfModeProps, TheValidityBitsChooseTheProperties) {
  struct Case {
    const char* key;
    uint8_t reportedMode;
    uint64_t mask;
    std::vector<std::string> properties;
  };
  const Case cases[] = {
      {"0_max", 31, 0, {"PerfMode:string=\"0_max\""}},
      {"1_Min", 30, kSomeBits,
       {"PerfMode:string=\"1_Min\"", "RepPreFetchFlag:boolean=true", "IOCoal:boolean=true", "CacheMaxDirty:uint8=10",
        "R1SeqDetectionThreshold:uint32=70000"}},
      {"0_5", 5, kEveryBit,
       {"PerfMode:string=\"0_5\"", "RepPreFetchFlag:boolean=true", "IOSortFlag:boolean=false",
        "InsertLRU:boolean=false", "DynamicShare:boolean=false", "ReadLoadByPass:boolean=false",
        "WriteLoadByPass:boolean=false", "LargeWriteByPass:boolean=false", "IOCoal:boolean=true",
        "CacheMaxDirty:uint8=10", "CacheDemandFlushThr:uint8=11", "CachePageSize:uint8=12",
        "CacheReservedForInactive:uint8=13", "CacheAdditionalWrites:uint8=14", "CacheMinFlushStripe:uint8=15",
        "CacheBypassWriteIOSize:uint8=16", "IOLimitSataHdd:uint8=17", "IOLimitSataSsd:uint8=18",
        "IOLimitSasHdd:uint8=19", "IOLimitSasSsd:uint8=20", "R1SeqReadLowQDThreshold:uint8=21",
        "R1SeqDetectionThreshold:uint32=70000"}},
  };
  for (const Case& c : cases) {
    perfModeReply(0, c.reportedMode, c.mask);
    const Answer answer = read(c.key);
    EXPECT_EQ(answer.rc, CMPI_RC_OK) << c.key;
    ASSERT_EQ(answer.instances.size(), 1u) << c.key;
    EXPECT_EQ(propertiesOf(answer.instances[0]), c.properties) << answer.instances[0];
    const std::vector<std::string> calls = p->calls();
    ASSERT_EQ(calls.size(), 1u) << c.key;
    EXPECT_NE(calls[0].find("execute GetPerformanceModeParams on"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(c.key), std::string::npos) << calls[0];
  }
}

// Key names compare without case as the client writes them; the routine is
// asked under the key's declared name, which is the one it reads.
TEST_F(PerfModeProps, AKeyNameInAnotherCaseReachesTheRoutineUnderItsDeclaredName) {
  perfModeReply(0, 31, 0);
  for (const char* name : {"perfmode", "PERFMODE"}) {
    const Answer answer = p->get(p->path(kNs, "QEL_PerfModeProps", {{name, "0_MAX"}}));
    EXPECT_EQ(answer.rc, CMPI_RC_OK) << name;
    ASSERT_EQ(answer.instances.size(), 1u) << name;
    EXPECT_EQ(propertiesOf(answer.instances[0]), std::vector<std::string>{"PerfMode:string=\"0_MAX\""});
    const std::vector<std::string> calls = p->calls();
    ASSERT_EQ(calls.size(), 1u) << name;
    EXPECT_NE(calls[0].find("PerfMode=\"0_MAX\""), std::string::npos) << calls[0];
    EXPECT_EQ(calls[0].find(name), std::string::npos) << calls[0];
  }
}

// Keys that name no controller and mode never reach the routine; a
// controller the library refuses, or no storage gateway, gives no instance:
// each is not found.
TEST_F(PerfModeProps, BadKeysAndFailuresGiveNoInstance) {
  perfModeReply(0, 31, kEveryBit);
  for (const char* key : {"", "0", "x_MAX", "0_fast", "_MAX", "0_", static_cast<const char*>(nullptr)}) {
    const Answer answer = read(key);
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_NOT_FOUND) << (key == nullptr ? "(no key)" : key);
    EXPECT_TRUE(answer.instances.empty()) << (key == nullptr ? "(no key)" : key);
  }
  EXPECT_EQ(p->calls(), std::vector<std::string>{});

  perfModeReply(6, 0, 0);
  const Answer refused = read("99_MIN");
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_TRUE(refused.instances.empty());
  EXPECT_EQ(p->calls().size(), 1u);

  perfModeReply(0, 31, kEveryBit);
  p->setDoubles(false, true);
  const Answer noGateway = read("0_MAX");
  EXPECT_EQ(noGateway.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_TRUE(noGateway.instances.empty());
  EXPECT_NE(log().find("rezintPtr Failure"), std::string::npos);
  p->setDoubles(true, true);

  const Answer all = p->enumerate(p->path(kNs, "QEL_PerfModeProps"));
  EXPECT_EQ(all.rc, CMPI_RC_OK);
  EXPECT_TRUE(all.instances.empty());
  EXPECT_EQ(p->calls(), std::vector<std::string>{});
}

}  // namespace
}  // namespace hhrtest
