// The tiering provider's ten classes as a client reads them through the test
// object manager, with the RAID provider loaded beside it: every class's
// instances from the seeded driver, names and gets that agree with them, a
// driver that is not there, and the answers to requests a client gets wrong.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"
#include "tests/support/InstanceNamingWalk.h"

namespace ostrimartest {
namespace {

// The seeded driver with the internal pool of a cached logical device and
// the cached volume over it and the SSD pool.
const std::string kDriverWithCachedDevice =
    std::string(kSeededDriver) +
    "pool id=11 name=\"InternalPool0\" description=\"cache\" status=1 capacity=8388608 used=0 chunk=2048 "
    "level=3 flags=0x10\n"
    "member pool=11 serial=\"SER-7\" first=0 last=8388607 ranges=1\n"
    "volume id=21 name=\"cachedLD\" description=\"cached\" capacity=8388608 features=0x220 maxmove=1 threshold=2 "
    "stats=3 pools=2 state=1 knob=3 counters=1,2,3,4,5,6,7,8,9,10,11,12\n"
    "source volume=21 pool=11 maxchunks=4096 used=8388608\n"
    "source volume=21 pool=10 maxchunks=64 used=2048\n";

const char* const kClasses[] = {"TVX_VandrellProIdentity", "TVX_LogicalDevice", "TVX_LogicalDevices",
                                "TVX_VirtualPoolMember",   "TVX_VirtualPool",   "TVX_VirtualPools",
                                "TVX_VirtualVolumeSource", "TVX_VirtualVolume", "TVX_VirtualVolumes",
                                "TVX_TierService"};

class OstrimarClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(p.host.loaded()) << p.host.error();
    char error[256] = "";
    ASSERT_EQ(jovsim_seed_text(kDriverWithCachedDevice.c_str(), error, sizeof error), 0) << error;
    makeDirs(p.root(), "/etc");
    std::ofstream(p.root() + "/etc/passwd") << "root:x:0:0:root:/root:/bin/bash\n";
    p.createAll();
  }
  void TearDown() override {
    p.cleanUpEveryMI();
    EXPECT_TRUE(p.broker.faults().empty());
  }

  std::vector<std::string> enumerate(const char* className) {
    SimResult* result = p.broker.newResult();
    const CMPIStatus status = p.instance->ft->enumerateInstances(p.instance, p.broker.newContext(), &result->face,
                                                                 p.broker.newPath(kNs, className), nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("instance");
  }
  std::vector<std::string> names(const char* className) {
    SimResult* result = p.broker.newResult();
    const CMPIStatus status = p.instance->ft->enumerateInstanceNames(p.instance, p.broker.newContext(), &result->face,
                                                                     p.broker.newPath(kNs, className));
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("path");
  }

  LoadedOstrimar p;
};

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\n";
  return out;
}

// The instances of each class, as the client reads them (host as HOST).
const std::pair<const char*, const char*> kGolden[] = {
    {"TVX_VandrellProIdentity",
     "//HOST/root/kyv/tvx/smi_15:TVX_VandrellProIdentity.CreationClassName:string=\"TVX_VandrellProIdentity\","
     "Name:string=\"tiering driver\"{CreationClassName:string=\"TVX_VandrellProIdentity\",Name:string=\"tiering "
     "driver\",MajorRevision:uint16=2,MinorRevision:uint16=3,BuildRevision:uint16=44,PolicyEngineStatus:uint8=0,"
     "SupportedFeatureNames:stringA=[\"TVX_FEATURE_CACHE\",\"TVX_FEATURE_TIER\",\"TVX_FEATURE_THINP\","
     "\"TVX_FEATURE_DEDUP\",\"TVX_FEATURE_WT_CACHE\",\"TVX_FEATURE_WB_CACHE\",\"featMaxIndex\"],"
     "SupportedFeaturesValues:uint8A=[1,1,0,0,1,1,0],SupportedAdjustmentValues:uint8A=[1,1,1,0,1,1,1,0],"
     "SupportedAdjustmentNames:stringA=[\"TVX_ADJUST_TUNE_KNOB\",\"TVX_ADJUST_MAX_MOVE_CHUNKS\","
     "\"TVX_ADJUST_MOVE_THRESHOLD\",\"TVX_ADJUST_USER_STAT_DISPLAY\",\"TVX_ADJ_VOLUME_NAME\",\"TVX_ADJ_POOL_NAME\","
     "\"TVX_ADJ_TIER_LEVEL\",\"SuppAdjMaxIndex\"],SupportedChunkSizeValues:uint8A=[1,1,0,0,0,1,0,0,0,0],"
     "SupportedChunkSizeNames:stringA=[\"TVX_CHUNKSZ_4KB\",\"TVX_CHUNKSZ_64KB\",\"TVX_CHUNKSZ_128KB\","
     "\"TVX_CHUNKSZ_256KB\",\"TVX_CHUNKSZ_512KB\",\"TVX_CHUNKSZ_1MB\",\"TVX_CHUNKSZ_4MB\",\"TVX_CHUNKSZ_16MB\","
     "\"TVX_CHUNKSZ_32MB\",\"SuppChunkMaxIndex\"],SupportedMaxVolumeSizeInSectors:uint64A=[268435456,4294967296,"
     "8589934592,17179869184,34359738368,68719476736,274877906944,1099511627776,2199023255552,0],"
     "MaxTierLevels:uint8=2,MaxVolumesSupported:uint8=2,MaxTiersSupported:uint8=4,"
     "MaxLogicalDevicesSupported:uint8=44,MaxLogicalDevicesPerPoolSupported:uint8=9,"
     "MinTotalPoolSizeInSectors:uint64=8388608,MinRequiredSizeFromPoolInSectors:uint64=2097152,"
     "VandrellPlusEnabled:uint8=1,LogicalDevicesCount:uint8=4,VirtualPoolCount:uint8=2,VirtualVolumeCount:uint8=2}\n"},
    {"TVX_LogicalDevice",
     "//HOST/root/kyv/tvx/smi_15:TVX_LogicalDevice.CreationClassName:string=\"TVX_LogicalDevice\","
     "DeviceName:string=\"sdb\"{CreationClassName:string=\"TVX_LogicalDevice\",DeviceName:string=\"sdb\","
     "SerialNumber:string=\"SER-1\",WWID:string=\"5000c5\",Vendor:string=\"VEND\",Model:string=\"MODEL-1\","
     "CapacityInSectors:uint64=2097152,DeviceNumber:uint16=1,DeviceType:uint8=0,DeviceProperty:uint8=1,"
     "IsBootable:boolean=false,HasPartition:boolean=false,isUsedByVandrellPro:boolean=true,InterfaceType:uint8=2,"
     "LD_Status:uint8=1}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_LogicalDevice.CreationClassName:string=\"TVX_LogicalDevice\","
     "DeviceName:string=\"sdc\"{CreationClassName:string=\"TVX_LogicalDevice\",DeviceName:string=\"sdc\","
     "SerialNumber:string=\"SER-2\",WWID:string=\"\",Vendor:string=\"\",Model:string=\"\","
     "CapacityInSectors:uint64=4194304,DeviceNumber:uint16=2,DeviceType:uint8=0,DeviceProperty:uint8=1,"
     "IsBootable:boolean=false,HasPartition:boolean=false,isUsedByVandrellPro:boolean=true,InterfaceType:uint8=0,"
     "LD_Status:uint8=1}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_LogicalDevice.CreationClassName:string=\"TVX_LogicalDevice\","
     "DeviceName:string=\"sdd\"{CreationClassName:string=\"TVX_LogicalDevice\",DeviceName:string=\"sdd\","
     "SerialNumber:string=\"SER-7\",WWID:string=\"\",Vendor:string=\"\",Model:string=\"\","
     "CapacityInSectors:uint64=8388608,DeviceNumber:uint16=7,DeviceType:uint8=0,DeviceProperty:uint8=0,"
     "IsBootable:boolean=false,HasPartition:boolean=false,isUsedByVandrellPro:boolean=false,InterfaceType:uint8=0,"
     "LD_Status:uint8=2}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_LogicalDevice.CreationClassName:string=\"TVX_LogicalDevice\","
     "DeviceName:string=\"sde\"{CreationClassName:string=\"TVX_LogicalDevice\",DeviceName:string=\"sde\","
     "SerialNumber:string=\"SER-8\",WWID:string=\"\",Vendor:string=\"\",Model:string=\"\","
     "CapacityInSectors:uint64=1024,DeviceNumber:uint16=8,DeviceType:uint8=0,DeviceProperty:uint8=0,"
     "IsBootable:boolean=false,HasPartition:boolean=false,isUsedByVandrellPro:boolean=false,InterfaceType:uint8=0,"
     "LD_Status:uint8=1}\n"},
    {"TVX_LogicalDevices",
     "//HOST/root/kyv/tvx/smi_15:TVX_LogicalDevices.CreationClassName:string=\"TVX_LogicalDevices\","
     "NumberOfLogicalDevices:uint32=4{CreationClassName:string=\"TVX_LogicalDevices\",NumberOfLogicalDevices:uint32=4}"
     "\n"},
    // Every pool's members, the internal pool's too.
    {"TVX_VirtualPoolMember",
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualPoolMember.Name:string=\"sdb\",DeviceNumber:uint16=1,"
     "LDStartRange:uint64=0,LDEndRange:uint64=2097151{Name:string=\"sdb\",DeviceNumber:uint16=1,"
     "LDStartRange:uint64=0,LDEndRange:uint64=2097151}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualPoolMember.Name:string=\"sdc\",DeviceNumber:uint16=2,"
     "LDStartRange:uint64=0,LDEndRange:uint64=4194303{Name:string=\"sdc\",DeviceNumber:uint16=2,"
     "LDStartRange:uint64=0,LDEndRange:uint64=4194303}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualPoolMember.Name:string=\"sdd\",DeviceNumber:uint16=7,"
     "LDStartRange:uint64=0,LDEndRange:uint64=8388607{Name:string=\"sdd\",DeviceNumber:uint16=7,"
     "LDStartRange:uint64=0,LDEndRange:uint64=8388607}\n"},
    // The internal pool is not among the pools.
    {"TVX_VirtualPool",
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualPool.CreationClassName:string=\"TVX_VirtualPool\",Name:string=\"fast\""
     "{CreationClassName:string=\"TVX_VirtualPool\",Name:string=\"fast\",PoolStatus:uint32=1,Description:string="
     "\"ssd pool\",VirtualPoolId:uint32=10,NumberOfLogicalDevice:uint8=2,NumberOfVirtualVolume:uint8=2,"
     "ChunkSize:uint64=2048,TierLevel:uint8=0,CapacityInSectors:uint64=6291456,UsedCapacityInSectors:uint64=1050624}"
     "\n"},
    {"TVX_VirtualPools",
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualPools.CreationClassName:string=\"TVX_VirtualPools\","
     "NumberOfStoragePool:uint8=1{CreationClassName:string=\"TVX_VirtualPools\",NumberOfStoragePool:uint8=1}\n"},
    {"TVX_VirtualVolumeSource",
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualVolumeSource.VolumeName:string=\"fast\",VirtualPoolId:uint32=10,"
     "MaxAllowedChunks:uint64=512{VolumeName:string=\"fast\",VirtualPoolId:uint32=10,MaxAllowedChunks:uint64=512}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualVolumeSource.VolumeName:string=\"InternalPool0\","
     "VirtualPoolId:uint32=11,MaxAllowedChunks:uint64=4096{VolumeName:string=\"InternalPool0\","
     "VirtualPoolId:uint32=11,MaxAllowedChunks:uint64=4096}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualVolumeSource.VolumeName:string=\"fast\",VirtualPoolId:uint32=10,"
     "MaxAllowedChunks:uint64=64{VolumeName:string=\"fast\",VirtualPoolId:uint32=10,MaxAllowedChunks:uint64=64}\n"},
    // The cached drive's volume is among the volumes.
    {"TVX_VirtualVolume",
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualVolume.CreationClassName:string=\"TVX_VirtualVolume\","
     "VolumeName:string=\"vol\"{CreationClassName:string=\"TVX_VirtualVolume\",VolumeName:string=\"vol\","
     "Description:string=\"tiered\",VirtualVolumeId:uint32=20,VirtualPoolsCount:uint8=1,Features:uint8A=[],"
     "VolumeType:uint8=1,CacheMode:uint8=0,MaxMoveChunks:uint32=5,MoveThreshold:uint32=6,StatsSetting:uint32=7,"
     "NumberOfVirtualPoolsSupported:uint32=2,DeviceNumber:uint16=0,State:uint8=1,KnobSetting:uint8=2,"
     "CapacityInSectors:uint64=1048576}\n"
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualVolume.CreationClassName:string=\"TVX_VirtualVolume\","
     "VolumeName:string=\"cachedLD\"{CreationClassName:string=\"TVX_VirtualVolume\",VolumeName:string=\"cachedLD\","
     "Description:string=\"cached\",VirtualVolumeId:uint32=21,VirtualPoolsCount:uint8=2,Features:uint8A=[],"
     "VolumeType:uint8=3,CacheMode:uint8=1,MaxMoveChunks:uint32=1,MoveThreshold:uint32=2,StatsSetting:uint32=3,"
     "NumberOfVirtualPoolsSupported:uint32=2,DeviceNumber:uint16=1,State:uint8=1,KnobSetting:uint8=3,"
     "CapacityInSectors:uint64=8388608}\n"},
    {"TVX_VirtualVolumes",
     "//HOST/root/kyv/tvx/smi_15:TVX_VirtualVolumes.CreationClassName:string=\"TVX_VirtualVolumes\","
     "NumberOfVirtualVolumesPresent:uint8=2{CreationClassName:string=\"TVX_VirtualVolumes\","
     "NumberOfVirtualVolumesPresent:uint8=2}\n"},
    {"TVX_TierService",
     "//HOST/root/kyv/tvx/smi_15:TVX_TierService.CreationClassName:string=\"TVX_TierService\","
     "Name:string=\"TVX_TierServiceInstance1\"{CreationClassName:string=\"TVX_TierService\","
     "Name:string=\"TVX_TierServiceInstance1\"}\n"},
};

// The text with this machine's host name written as HOST.
std::string hostless(std::string text) {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  const std::string from = std::string("//") + host + "/";
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), "//HOST/");
  }
  return text;
}

// The path part of an instance's text.
std::string pathOf(const std::string& instance) { return instance.substr(0, instance.find('{')); }

TEST_F(OstrimarClasses, EveryClassFromTheSeededDriver) {
  SimProviderHost raid(p.broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
  ASSERT_TRUE(raid.loaded()) << raid.error();
  for (const auto& golden : kGolden) {
    const std::vector<std::string> instances = enumerate(golden.first);
    EXPECT_EQ(hostless(joined(instances)), golden.second) << golden.first;
    // The names are the paths of the enumeration.
    std::vector<std::string> paths;
    for (const std::string& instance : instances) paths.push_back(pathOf(instance));
    EXPECT_EQ(names(golden.first), paths) << golden.first;
  }
}

TEST_F(OstrimarClasses, GetFindsTheEnumeratedInstanceOnly) {
  auto& b = p.broker;
  struct Row {
    const char* className;
    std::vector<std::pair<std::string, CMPIData>> keys;
    int found;  // index into the enumeration, -1 none
  };
  const Row rows[] = {
      {"TVX_LogicalDevice", {{"CreationClassName", b.text("TVX_LogicalDevice")}, {"DeviceName", b.text("sdc")}}, 1},
      {"TVX_LogicalDevice", {{"CreationClassName", b.text("TVX_LogicalDevice")}, {"DeviceName", b.text("sdz")}}, -1},
      {"TVX_LogicalDevice", {}, -1},
      {"TVX_VirtualPool", {{"CreationClassName", b.text("TVX_VirtualPool")}, {"Name", b.text("fast")}}, 0},
      // The pool the placeholders described is none of the driver's.
      {"TVX_VirtualPool", {{"CreationClassName", b.text("TVX_VirtualPool")}, {"Name", b.text("VP1")}}, -1},
      {"TVX_VirtualPool", {{"CreationClassName", b.text("TVX_VirtualPool")}, {"Name", b.text("InternalPool0")}}, -1},
      // Numeric keys arrive in the object manager's one width.
      {"TVX_VirtualPoolMember",
       {{"Name", b.text("sdc")},
        {"DeviceNumber", SimBroker::number(CMPI_sint64, 2)},
        {"LDStartRange", SimBroker::number(CMPI_sint64, 0)},
        {"LDEndRange", SimBroker::number(CMPI_sint64, 4194303)}},
       1},
      {"TVX_LogicalDevices",
       {{"CreationClassName", b.text("TVX_LogicalDevices")},
        {"NumberOfLogicalDevices", SimBroker::number(CMPI_sint64, 4)}},
       0},
      {"TVX_LogicalDevices",
       {{"CreationClassName", b.text("TVX_LogicalDevices")},
        {"NumberOfLogicalDevices", SimBroker::number(CMPI_sint64, 10)}},
       -1},
      {"TVX_TierService",
       {{"CreationClassName", b.text("TVX_TierService")}, {"Name", b.text("TVX_TierServiceInstance1")}},
       0},
      // Keys of every width pass the CMPI entry and are compared by value.
      {"TVX_VirtualPools",
       {{"CreationClassName", b.text("TVX_VirtualPools")}, {"NumberOfStoragePool", SimBroker::number(CMPI_uint8, 1)}},
       0},
      {"TVX_VirtualPools",
       {{"CreationClassName", b.text("TVX_VirtualPools")}, {"NumberOfStoragePool", SimBroker::number(CMPI_uint8, 9)}},
       -1},
      {"TVX_VirtualVolumeSource",
       {{"VolumeName", b.text("InternalPool0")},
        {"VirtualPoolId", SimBroker::number(CMPI_uint32, 11)},
        {"MaxAllowedChunks", SimBroker::number(CMPI_uint64, 4096)}},
       1},
      // A key missing names no instance, even where one alone would fit.
      {"TVX_VirtualVolumeSource",
       {{"VolumeName", b.text("InternalPool0")}, {"VirtualPoolId", SimBroker::number(CMPI_uint32, 11)}},
       -1},
      {"TVX_VirtualVolumeSource", {{"VolumeName", b.text("fast")}}, -1},
      {"TVX_VirtualVolumeSource",
       {{"VolumeName", b.text("fast")}, {"MaxAllowedChunks", SimBroker::number(CMPI_sint64, 64)}},
       -1},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> all = enumerate(row.className);
    SimResult* result = b.newResult();
    const CMPIStatus status = p.instance->ft->getInstance(p.instance, b.newContext(), &result->face,
                                                          b.newPath(kNs, row.className, row.keys), nullptr);
    const std::vector<std::string> got = result->ofKind("instance");
    if (row.found < 0) {
      EXPECT_EQ(status.rc, CMPI_RC_ERR_NOT_FOUND) << row.className;
      EXPECT_TRUE(got.empty()) << row.className << " " << joined(got);
    } else {
      ASSERT_EQ(got.size(), 1u) << row.className;
      EXPECT_EQ(got[0], all.at(static_cast<size_t>(row.found))) << row.className;
    }
  }
}

// Every class, walked with its name in lower and in upper case, answers each
// enumerated path with its instance and nothing else.
TEST_F(OstrimarClasses, EveryClassAnswersOnlyTheInstanceAPathNamesWhateverTheCase) {
  testsupport::InstanceNamingWalk walk(p.broker, p.instance, kNs);
  std::vector<std::string> faults;
  for (const char* className : kClasses) {
    EXPECT_FALSE(walk.walkInBothCases(className, faults).empty()) << className;
  }
  EXPECT_TRUE(faults.empty()) << testsupport::lines(faults);
}

// The same walk under an object manager that keeps to the staged classes, as
// OpenPegasus does: every property the provider returns is declared by the
// class scripts/realom.sh stages, so none is dropped.
TEST_F(OstrimarClasses, EveryClassKeepsWhatItReturnsUnderAnObjectManagerHoldingTheStagedClasses) {
  const SimClassStore::Answer loaded = p.broker.classes().loadMofFile(kNs, OSTRIMAR_STAGED_MOF);
  ASSERT_EQ(loaded.rc, CMPI_RC_OK) << loaded.message;
  p.broker.imitate(ObjectManagerKind::Pegasus);
  testsupport::InstanceNamingWalk walk(p.broker, p.instance, kNs);
  std::vector<std::string> faults;
  for (const char* className : kClasses) {
    EXPECT_FALSE(walk.walkInBothCases(className, faults).empty()) << className;
  }
  EXPECT_TRUE(faults.empty()) << testsupport::lines(faults);
  EXPECT_EQ(p.broker.dropped(), std::vector<std::string>{});
}

// A member on a device above 2 TiB is found by its own path whatever width
// the object manager hands its numbers over in, and not by its end cut to 32
// bits.
TEST_F(OstrimarClasses, AMemberBeyondThirtyTwoBitsIsFoundByItsOwnPathInEveryWidth) {
  char error[256] = "";
  ASSERT_EQ(jovsim_seed_text((kDriverWithCachedDevice +
                              "device number=9 name=\"sdh\" serial=\"SER-9\" capacity=8589934592 props=1 status=1\n"
                              "pool id=12 name=\"big\" description=\"large\" status=1 capacity=8589934592 used=0 "
                              "chunk=2048 level=2 flags=0\n"
                              "member pool=12 serial=\"SER-9\" first=0 last=8589934591 ranges=1\n")
                                 .c_str(),
                             error, sizeof error),
            0)
      << error;
  testsupport::InstanceNamingWalk walk(p.broker, p.instance, kNs);
  const std::vector<std::string> all = walk.instances("TVX_VirtualPoolMember");
  const auto big = std::find_if(all.begin(), all.end(),
                                [](const std::string& i) { return i.find("LDEndRange:uint64=8589934591") != std::string::npos; });
  ASSERT_NE(big, all.end()) << joined(all);
  const auto number = [](CMPIType type, uint64_t value) { return SimBroker::number(type, value); };
  const auto member = [&](CMPIType narrow, CMPIType wide, uint64_t end) {
    return testsupport::RequestKeys{{"Name", p.broker.text("sdh")},
                                    {"DeviceNumber", number(narrow, 9)},
                                    {"LDStartRange", number(narrow, 0)},
                                    {"LDEndRange", number(wide, end)}};
  };
  for (const auto& keys : {member(CMPI_uint64, CMPI_uint64, 8589934591ull), member(CMPI_sint64, CMPI_sint64, 8589934591ull),
                           member(CMPI_uint32, CMPI_uint64, 8589934591ull)}) {
    const auto got = walk.get("TVX_VirtualPoolMember", keys);
    EXPECT_EQ(got.rc, CMPI_RC_OK);
    EXPECT_EQ(got.instances, std::vector<std::string>{*big});
  }
  const auto cut = walk.get("TVX_VirtualPoolMember", member(CMPI_uint32, CMPI_uint32, 0xFFFFFFFFull));
  EXPECT_EQ(cut.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_TRUE(cut.instances.empty());
}

// Without the driver's node the live classes have nothing; the service is
// still there.
TEST_F(OstrimarClasses, NoDriverNoInstancesButTheService) {
  ASSERT_EQ(unlink((p.root() + "/dev/mapper/jov_dev").c_str()), 0);
  for (const char* className : kClasses) {
    const bool service = std::string(className) == "TVX_TierService";
    EXPECT_EQ(enumerate(className).size(), service ? 1u : 0u) << className;
    EXPECT_EQ(names(className).size(), service ? 1u : 0u) << className;
  }
  // Once for each of the two requests.
  EXPECT_EQ(p.logLines("TVX_VandrellProIdentity : Driver is not available"), 2);
}

// The driver's requests from row `from` on, less the event thread's polls.
long requestsBesidesPolls(long from) {
  long n = 0;
  const long rows = jovsim_journal_count();
  for (long i = from; i < rows; ++i) {
    JovSimJournalEntry entry{};
    if (jovsim_journal_entry(static_cast<size_t>(i), &entry, nullptr, 0) == 0 && entry.code != 0x1024) ++n;
  }
  return n;
}

// The method's return value a result holds; -1 when it holds none.
int returnedValue(const SimResult& result) {
  for (const std::string& event : result.events) {
    if (event.rfind("data uint32=", 0) == 0) return std::stoi(event.substr(12));
  }
  return -1;
}

// The service's create methods take uint8 counts and levels and a uint64
// array of sizes: a client's pool and volume reach the driver and are
// enumerated afterwards.
TEST_F(OstrimarClasses, ACreatedPoolAndVolumeAreEnumerated) {
  // One volume, so the driver has room for another.
  char error[256] = "";
  ASSERT_EQ(jovsim_seed_text(kSeededDriver, error, sizeof error), 0) << error;
  auto& b = p.broker;
  CMPIObjectPath* service = b.newPath(kNs, "TVX_TierService");
  const auto invoke = [&](const char* method, std::vector<std::pair<std::string, CMPIData>> in) {
    SimResult* result = b.newResult();
    CMPIArgs* out = b.newArgs();
    const CMPIStatus status =
        p.method->ft->invokeMethod(p.method, b.newContext("root"), &result->face, service, method, b.newArgs(in), out);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << method << " " << messageOf(status);
    return renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args);
  };
  const auto u8 = [](uint64_t v) { return SimBroker::number(CMPI_uint8, v); };
  const auto u64 = [](uint64_t v) { return SimBroker::number(CMPI_uint64, v); };
  EXPECT_EQ(
      invoke("CreateVirtualPool", {{"Name", b.text("made")},
                                   {"Description", b.text("by a client")},
                                   {"NumberOfLogicalDevice", u8(1)},
                                   {"LDDeviceNumbers", SimBroker::array(CMPI_uint8A, b.newArray(CMPI_uint8, {u8(8)}))},
                                   {"CapacityInSectors", u64(1024)},
                                   {"ChunkSize", u64(2048)},
                                   {"TierLevel", u8(1)}}),
      "RetStat:uint32=0");
  EXPECT_EQ(invoke("CreateVirtualVolume",
                   {{"VolumeName", b.text("madevol")},
                    {"Description", b.text("by a client")},
                    {"VolumeType", u8(1)},
                    {"VirtualPoolsCount", u8(1)},
                    {"ListOfVirtualPoolIds",
                     SimBroker::array(CMPI_uint32A, b.newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 10)}))},
                    {"UsedSizeInSectors", SimBroker::array(CMPI_uint64A, b.newArray(CMPI_uint64, {u64(2048)}))},
                    {"KnobSetting", SimBroker::number(CMPI_uint32, 2)}}),
            "RetStat:uint32=0");
  const auto holds = [](const std::vector<std::string>& instances, const std::string& text) {
    for (const std::string& instance : instances) {
      if (instance.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(holds(enumerate("TVX_VirtualPool"), "Name:string=\"made\""));
  EXPECT_TRUE(holds(enumerate("TVX_VirtualVolume"), "\"madevol\""));
}

// The member methods also take their object by its id, as a key: a path
// whose id is one pool's (volume's), in any width an object manager hands a
// number over in, with no other key or only keys that are that object's,
// answers its members; an id that names nothing, or a key beside it that is
// not that object's, answers "not found" with nothing written.
TEST_F(OstrimarClasses, MemberMethodsTakeTheirObjectByItsIdWhenEveryOtherKeyAgrees) {
  auto& b = p.broker;
  using Keys = std::vector<std::pair<std::string, CMPIData>>;
  const auto id = [](const char* name, CMPIType type, uint64_t value) {
    return std::make_pair(std::string(name), SimBroker::number(type, value));
  };
  const auto poolClass = [&] { return std::make_pair(std::string("CreationClassName"), b.text("TVX_VirtualPool")); };
  const auto volumeClass = [&] {
    return std::make_pair(std::string("CreationClassName"), b.text("TVX_VirtualVolume"));
  };
  struct Row {
    const char* what;
    const char* className;
    const char* method;
    Keys keys;
    CMPIrc rc;
    const char* member;  // a text of the first member answered; none for a refusal
  };
  const Row rows[] = {
      {"pool id with its class", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), id("VirtualPoolId", CMPI_uint32, 10)}, CMPI_RC_OK, "Name:string=\"sdb\""},
      {"pool id as uint64", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), id("VirtualPoolId", CMPI_uint64, 10)}, CMPI_RC_OK, "Name:string=\"sdb\""},
      {"pool id as sint64, alone", "TVX_VirtualPool", "GetVirtualPoolMembers", {id("virtualpoolid", CMPI_sint64, 10)},
       CMPI_RC_OK, "Name:string=\"sdb\""},
      {"pool id beside every key", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), {"Name", b.text("fast")}, id("VirtualPoolId", CMPI_uint32, 10)}, CMPI_RC_OK,
       "Name:string=\"sdb\""},
      {"volume id with its class", "TVX_VirtualVolume", "GetVirtualVolumeMembers",
       {volumeClass(), id("VirtualVolumeId", CMPI_uint32, 20)}, CMPI_RC_OK, "VirtualPoolId:uint32=10"},
      {"pool id of no pool", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), id("VirtualPoolId", CMPI_uint32, 99)}, CMPI_RC_ERR_NOT_FOUND, nullptr},
      {"the internal pool's id", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), id("VirtualPoolId", CMPI_uint32, 11)}, CMPI_RC_ERR_NOT_FOUND, nullptr},
      {"pool id with another class", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {{"CreationClassName", b.text("TVX_Other")}, id("VirtualPoolId", CMPI_uint32, 10)}, CMPI_RC_ERR_NOT_FOUND,
       nullptr},
      {"pool id with another name", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), {"Name", b.text("slow")}, id("VirtualPoolId", CMPI_uint32, 10)}, CMPI_RC_ERR_NOT_FOUND, nullptr},
      {"pool id with a key more", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), id("VirtualPoolId", CMPI_uint32, 10), {"NoSuchKey", b.text("x")}}, CMPI_RC_ERR_NOT_FOUND,
       nullptr},
      {"pool id as a string", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {poolClass(), {"VirtualPoolId", b.text("10")}}, CMPI_RC_ERR_NOT_FOUND, nullptr},
      {"pool id twice", "TVX_VirtualPool", "GetVirtualPoolMembers",
       {id("VirtualPoolId", CMPI_uint32, 10), id("VIRTUALPOOLID", CMPI_uint32, 10)}, CMPI_RC_ERR_NOT_FOUND, nullptr},
      {"a pool's id on the volume", "TVX_VirtualVolume", "GetVirtualVolumeMembers",
       {volumeClass(), id("VirtualPoolId", CMPI_uint32, 10)}, CMPI_RC_ERR_NOT_FOUND, nullptr},
  };
  for (const Row& row : rows) {
    SimResult* result = b.newResult();
    CMPIArgs* out = b.newArgs();
    const CMPIStatus status = p.method->ft->invokeMethod(p.method, b.newContext("root"), &result->face,
                                                         b.newPath(kNs, row.className, row.keys), row.method,
                                                         b.newArgs({}), out);
    EXPECT_EQ(status.rc, row.rc) << row.what << " " << messageOf(status);
    const std::string args = renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args);
    if (row.member == nullptr) {
      EXPECT_EQ(args, "") << row.what;
      continue;
    }
    EXPECT_EQ(returnedValue(*result), 0) << row.what;
    EXPECT_NE(args.find(row.member), std::string::npos) << row.what << " " << args;
  }
}

// Every tiering class with methods, called on its enumerated path: the
// method answers the same with the key names or its own name in another
// case; with one key changed to a value no instance has, a key missing or
// one more it answers "not found", and the driver gets no request beyond the
// reads that list the class's instances.
TEST_F(OstrimarClasses, AMethodRunsOnlyOnTheInstanceItsPathNamesWhateverTheCaseOfItsNames) {
  auto& b = p.broker;
  struct Row {
    const char* className;
    const char* method;
    std::vector<std::pair<std::string, CMPIData>> in;
    bool runs;  // reads only, so it may run again with the same answer
  };
  const auto volume = [&] { return std::make_pair(std::string("VirtualVolumeId"), SimBroker::number(CMPI_uint32, 20)); };
  const Row rows[] = {
      {"TVX_VirtualPool", "GetVirtualPoolMembers", {}, true},
      {"TVX_VirtualVolume", "GetVirtualVolumeMembers", {}, true},
      {"TVX_TierService", "GetVirtualVolumeStats", {volume()}, true},
      {"TVX_TierService", "FlushVirtualVolume", {volume()}, false},
      {"TVX_TierService", "DeleteVirtualPool", {{"VirtualPoolId", SimBroker::number(CMPI_uint32, 10)}}, false},
  };
  // Status, return value and out-arguments as the client gets them.
  const auto answered = [&](const char* className, const testsupport::RequestKeys& keys, const std::string& method,
                            const Row& row) {
    SimResult* result = b.newResult();
    CMPIArgs* out = b.newArgs();
    const CMPIStatus status = p.method->ft->invokeMethod(p.method, b.newContext("root"), &result->face,
                                                         b.newPath(kNs, className, keys), method.c_str(),
                                                         b.newArgs(row.in), out);
    return "rc " + std::to_string(status.rc) + " returned " + std::to_string(returnedValue(*result)) + " " +
           renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args);
  };
  testsupport::InstanceNamingWalk walk(b, p.instance, kNs);
  for (const Row& row : rows) {
    const std::string named = std::string(row.className) + "." + row.method;
    long from = jovsim_journal_count();
    const std::vector<SimObjectPath*> paths = walk.names(row.className);
    const long lookupReads = requestsBesidesPolls(from);
    ASSERT_FALSE(paths.empty()) << row.className;
    const testsupport::RequestKeys keys = testsupport::keysOf(paths.front());
    std::vector<std::pair<std::string, testsupport::RequestKeys>> unnaming;
    for (size_t i = 0; i < keys.size(); ++i) {
      testsupport::RequestKeys changed = keys;
      changed[i].second = b.text("nosuch");
      unnaming.emplace_back(keys[i].first + " of no instance", changed);
    }
    unnaming.emplace_back("without " + keys.front().first, testsupport::RequestKeys(keys.begin() + 1, keys.end()));
    testsupport::RequestKeys more = keys;
    more.emplace_back("NoSuchKey", b.text("x"));
    unnaming.emplace_back("a key more", more);
    for (const auto& [what, request] : unnaming) {
      from = jovsim_journal_count();
      EXPECT_EQ(answered(row.className, request, row.method, row), "rc 6 returned -1 ") << named << " " << what;
      EXPECT_EQ(requestsBesidesPolls(from), lookupReads) << named << " " << what;
    }
    if (!row.runs) {
      b.endCall();
      continue;
    }
    const std::string asEnumerated = answered(row.className, keys, row.method, row);
    EXPECT_EQ(asEnumerated.rfind("rc 0 returned 0 ", 0), 0u) << named << ": " << asEnumerated;
    for (auto cased : {testsupport::lowerCased, testsupport::upperCased}) {
      testsupport::RequestKeys casedKeys = keys;
      for (auto& key : casedKeys) key.first = cased(key.first);
      EXPECT_EQ(answered(row.className, casedKeys, row.method, row), asEnumerated)
          << named << " with the key names " << cased("Cased");
      EXPECT_EQ(answered(row.className, keys, cased(row.method), row), asEnumerated)
          << named << " named " << cased(row.method);
    }
    b.endCall();
  }
}

// A client hands the pool and volume names it enumerated back to their
// member methods: each answers the members of the object it names.
TEST_F(OstrimarClasses, MemberMethodsAnswerOnTheEnumeratedPaths) {
  auto& b = p.broker;
  // A rendered name whose keys are all strings, as a client sends it back.
  const auto requestOf = [&](const std::string& rendered) {
    const size_t colon = rendered.find(':', rendered.find(kNs));
    const size_t dot = rendered.find('.', colon);
    std::vector<std::pair<std::string, CMPIData>> keys;
    for (size_t at = dot + 1; at < rendered.size();) {
      const size_t type = rendered.find(":string=\"", at);
      if (type == std::string::npos) break;
      const size_t from = type + 9;
      const size_t to = rendered.find('"', from);
      keys.emplace_back(rendered.substr(at, type - at), b.text(rendered.substr(from, to - from)));
      at = to + 2;
    }
    return b.newPath(kNs, rendered.substr(colon + 1, dot - colon - 1).c_str(), keys);
  };
  struct Case {
    const char* className;
    const char* method;
    std::vector<std::string> members;  // a text of each member, in order
  };
  const Case cases[] = {
      {"TVX_VirtualPool", "GetVirtualPoolMembers", {"Name:string=\"sdb\"", "Name:string=\"sdc\""}},
      {"TVX_VirtualVolume", "GetVirtualVolumeMembers", {"VirtualPoolId:uint32=10"}},
      {"TVX_VirtualVolume", "GetVirtualVolumeMembers", {"VirtualPoolId:uint32=11", "VirtualPoolId:uint32=10"}},
  };
  std::map<std::string, size_t> nextOfClass;
  for (const Case& c : cases) {
    const std::vector<std::string> all = names(c.className);
    const size_t index = nextOfClass[c.className]++;
    ASSERT_LT(index, all.size()) << c.className;
    SimResult* result = b.newResult();
    CMPIArgs* out = b.newArgs();
    const CMPIStatus status = p.method->ft->invokeMethod(p.method, b.newContext("root"), &result->face,
                                                         requestOf(all[index]), c.method, b.newArgs({}), out);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << all[index] << " " << messageOf(status);
    EXPECT_EQ(returnedValue(*result), 0) << all[index];
    const std::string args = renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args);
    size_t at = 0;
    for (const std::string& member : c.members) {
      at = args.find(member, at);
      EXPECT_NE(at, std::string::npos) << all[index] << " " << member << " " << args;
    }
  }
}

// What a client gets for requests it gets wrong or the driver refuses: the
// status, the method's return value (the class's own code), the
// out-arguments (the driver's reason in "RetStat"); nothing but the refused
// request reaches the driver. A good request beside them.
TEST_F(OstrimarClasses, BadClientRequests) {
  auto& b = p.broker;
  const auto volumeId = [&](uint64_t id) {
    return std::make_pair(std::string("VirtualVolumeId"), SimBroker::number(CMPI_uint32, id));
  };
  CMPIObjectPath* service = b.newPath(kNs, "TVX_TierService");
  CMPIObjectPath* pool =
      b.newPath(kNs, "TVX_VirtualPool", {{"CreationClassName", b.text("TVX_VirtualPool")}, {"Name", b.text("fast")}});
  // The driver's reads of one enumeration of the pools.
  const long lookupFrom = jovsim_journal_count();
  enumerate("TVX_VirtualPool");
  const long kPoolLookupReads = requestsBesidesPolls(lookupFrom);
  CMPIObjectPath* noPool =
      b.newPath(kNs, "TVX_VirtualPool", {{"CreationClassName", b.text("TVX_VirtualPool")}, {"Name", b.text("nosuch")}});
  struct Row {
    const char* what;
    std::function<CMPIStatus(SimResult*, CMPIArgs*)> request;
    CMPIrc rc;
    int returned;  // the method's return value as the client gets it, -1 none
    std::string out;
    long requestsSent;  // -1: reads only, not counted
  };
  const auto invoke = [&](const char* principal, CMPIObjectPath* path, const char* method,
                          std::vector<std::pair<std::string, CMPIData>> in) {
    return [=, &b](SimResult* r, CMPIArgs* out) {
      CMPIContext* context = principal == nullptr ? b.newContext() : b.newContext(principal);
      return p.method->ft->invokeMethod(p.method, context, &r->face, path, method, b.newArgs(in), out);
    };
  };
  const Row rows[] = {
      {"good flush", invoke("root", service, "FlushVirtualVolume", {volumeId(20)}), CMPI_RC_OK, 0, "RetStat:uint32=0",
       1},
      {"no principal entry", invoke(nullptr, service, "FlushVirtualVolume", {volumeId(20)}), CMPI_RC_ERR_FAILED, -1, "",
       0},
      {"empty principal", invoke("", service, "FlushVirtualVolume", {volumeId(20)}), CMPI_RC_ERR_ACCESS_DENIED, -1, "",
       0},
      // A failed routine's code reaches the client as the method's answer; a
      // method the class does not offer is a failed call.
      {"wrong count", invoke("root", service, "FlushVirtualVolume", {volumeId(20), {"More", b.text("x")}}), CMPI_RC_OK,
       4, "", 0},
      {"unknown method", invoke("root", service, "getRoutineList", {}), CMPI_RC_ERR_FAILED, 1, "", 0},
      // A method named on a class that does not have it is no method there.
      {"method of no class", invoke("root", b.newPath(kNs, "TVX_LogicalDevice"), "FlushVirtualVolume", {volumeId(20)}),
       CMPI_RC_ERR_METHOD_NOT_FOUND, -1, "", 0},
      {"service method on a volume",
       invoke("root",
              b.newPath(kNs, "TVX_VirtualVolume",
                        {{"CreationClassName", b.text("TVX_VirtualVolume")},
                         {"VirtualVolumeId", SimBroker::number(CMPI_uint32, 20)}}),
              "FlushVirtualVolume", {volumeId(20)}),
       CMPI_RC_ERR_METHOD_NOT_FOUND, -1, "", -1},
      // The driver's internal pool of the cached logical device is no pool a
      // client names: the service refuses it after reading the pools, and
      // nothing else reaches the driver.
      {"delete the internal pool",
       invoke("root", service, "DeleteVirtualPool", {{"VirtualPoolId", SimBroker::number(CMPI_uint32, 11)}}),
       CMPI_RC_OK, 4, "", kPoolLookupReads},
      {"modify the internal pool",
       invoke("root", service, "ModifyVirtualPool",
              {{"VirtualPoolId", SimBroker::number(CMPI_uint32, 11)}, {"Name", b.text("renamed")},
               {"TierLevel", SimBroker::number(CMPI_uint8, 1)}, {"Description", b.text("renamed")}}),
       CMPI_RC_OK, 4, "", kPoolLookupReads},
      // A method of the service on a path that names no service runs nothing.
      {"tier service of another name",
       invoke("root",
              b.newPath(kNs, "TVX_TierService",
                        {{"CreationClassName", b.text("TVX_TierService")}, {"Name", b.text("nosuch")}}),
              "FlushVirtualVolume", {volumeId(20)}),
       CMPI_RC_ERR_NOT_FOUND, -1, "", 0},
      // The driver refuses to delete a pool that a volume uses, and says so.
      // (The pools are read first: an internal pool is refused.)
      {"pool in use", invoke("root", service, "DeleteVirtualPool", {{"VirtualPoolId", SimBroker::number(CMPI_uint32, 10)}}),
       CMPI_RC_OK, 4, "RetStat:uint32=1", kPoolLookupReads + 1},
      {"member query of no pool", invoke("root", noPool, "GetVirtualPoolMembers", {}), CMPI_RC_ERR_NOT_FOUND, -1, "",
       -1},
      // A modification is made only of the instance the path names, looked
      // up first; the classes take none, and a key never changes.
      {"modify",
       [&](SimResult* r, CMPIArgs*) {
         return p.instance->ft->modifyInstance(p.instance, b.newContext("root"), &r->face, pool,
                                               b.newInstance(pool, {{"Description", b.text("x")}}), nullptr);
       },
       CMPI_RC_ERR_NOT_SUPPORTED, -1, "", kPoolLookupReads},
      {"modify the key",
       [&](SimResult* r, CMPIArgs*) {
         return p.instance->ft->modifyInstance(p.instance, b.newContext("root"), &r->face, pool,
                                               b.newInstance(pool, {{"Name", b.text("x")}}), nullptr);
       },
       CMPI_RC_ERR_INVALID_PARAMETER, -1, "", kPoolLookupReads},
      {"create",
       [&](SimResult* r, CMPIArgs*) {
         return p.instance->ft->createInstance(p.instance, b.newContext("root"), &r->face, pool,
                                               b.newInstance(pool, {{"Name", b.text("x")}}));
       },
       CMPI_RC_ERR_NOT_SUPPORTED, -1, "", 0},
      {"delete",
       [&](SimResult* r, CMPIArgs*) {
         return p.instance->ft->deleteInstance(p.instance, b.newContext("root"), &r->face, pool);
       },
       CMPI_RC_ERR_NOT_SUPPORTED, -1, "", 0},
      // The tiering classes are no association classes: the association road
      // answers with nothing before any class is asked.
      {"references",
       [&](SimResult* r, CMPIArgs*) {
         return p.association->ft->references(p.association, b.newContext(), &r->face, pool, "TVX_VirtualPool", nullptr,
                                              nullptr);
       },
       CMPI_RC_OK, -1, "", 0},
      {"referenceNames",
       [&](SimResult* r, CMPIArgs*) {
         return p.association->ft->referenceNames(p.association, b.newContext(), &r->face, pool, "TVX_VirtualPool",
                                                  nullptr);
       },
       CMPI_RC_OK, -1, "", 0},
      {"associators",
       [&](SimResult* r, CMPIArgs*) {
         return p.association->ft->associators(p.association, b.newContext(), &r->face, pool, "TVX_VirtualPool",
                                               nullptr, nullptr, nullptr, nullptr);
       },
       CMPI_RC_OK, -1, "", 0},
      {"associatorNames",
       [&](SimResult* r, CMPIArgs*) {
         return p.association->ft->associatorNames(p.association, b.newContext(), &r->face, pool, "TVX_VirtualPool",
                                                   nullptr, nullptr, nullptr);
       },
       CMPI_RC_OK, -1, "", 0},
  };
  for (const Row& row : rows) {
    const long sentBefore = jovsim_journal_count();
    SimResult* result = b.newResult();
    CMPIArgs* out = b.newArgs();
    const CMPIStatus status = row.request(result, out);
    EXPECT_EQ(status.rc, row.rc) << row.what << " " << messageOf(status);
    EXPECT_EQ(returnedValue(*result), row.returned) << row.what;
    EXPECT_EQ(renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args), row.out) << row.what;
    if (row.requestsSent >= 0) {
      EXPECT_EQ(requestsBesidesPolls(sentBefore), row.requestsSent) << row.what;
    }
  }
}

}  // namespace
}  // namespace ostrimartest
