// The method routines through the routine table: each request's result, its
// out-arguments and the requests the driver received.
#include <functional>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "support/FileText.h"

using namespace tvxtest;

namespace {

// A scalar argument, not marked as a key. The value's first flag is false here and true in the
// array builders below, and the PDT type has to change along with it.
CIMProperty u64(const char* name, unsigned long long value) {
  return CIMProperty(name, CIMValue<unsigned long long>(value, false, false), false, PDT_UINT64, false);
}
// An array argument needs both marks, the value's flag set to true and the matching _ARRAY type.
// The last row of the table sends VirtualPoolId this way, as {12}, and is refused although the
// number itself is a valid id.
CIMProperty u8s(const char* name, std::vector<unsigned char> values) {
  return CIMProperty(name, CIMValue<unsigned char>(values, true, false), false, PDT_UINT8_ARRAY, false);
}
CIMProperty u32s(const char* name, std::vector<unsigned int> values) {
  return CIMProperty(name, CIMValue<unsigned int>(values, true, false), false, PDT_UINT32_ARRAY, false);
}
CIMProperty u64s(const char* name, std::vector<unsigned long long> values) {
  return CIMProperty(name, CIMValue<unsigned long long>(values, true, false), false, PDT_UINT64_ARRAY, false);
}
// A scalar sent as an empty array.
CIMProperty emptyU32(const char* name) {
  // The type is the scalar one, so a check of the type alone would let this through, but there is
  // no element to read. DeleteVirtualPool is expected to answer 3 and send nothing, as if the
  // argument were absent.
  return CIMProperty(name, CIMValue<unsigned int>(std::vector<unsigned int>{}, true, false), false, PDT_UINT32, false);
}

// The driver's reads of the pools, with which the pool's change or deletion
// begins: an internal pool is refused.
#define kPoolReads "1011 1002 100C 100D "

// Builds the path a method is called on. The service path has no keys, while the member queries
// take the id of their pool or volume from here and not from the arguments.
CIMObjectPath pathWith(const char* className, std::vector<CIMProperty> keys) {
  // The builders above leave the key flag false, so it is set here. The vector was passed by
  // value, so this changes only the path's own copy.
  for (CIMProperty& key : keys) key.m_isKey = true;
  return CIMObjectPath("host", "root/kyv/tvx/smi_15", className, keys);
}

// The device list and its count are separate parameters so that a row can make them disagree:
// devices {7, 8} with a count of 3 must be refused before the driver is called. The fixed capacity
// and chunk size come back in the journal as capacity=1024 chunk=2048.
std::vector<CIMProperty> pool(const std::string& name, std::vector<unsigned char> devices, unsigned char count,
                              unsigned char level) {
  return {text("Name", name),         text("Description", "d"),   u8("NumberOfLogicalDevice", count),
          u8s("LDDeviceNumbers", devices), u64("CapacityInSectors", 1024), u64("ChunkSize", 2048),
          u8("TierLevel", level)};
}

// The count, the pool ids and the sizes are independent for the same reason as in pool(): a count
// of 2 with the single size {1000} has to be refused. Type 1 shows in the journal as kind=tier and
// the knob as knob=2.
std::vector<CIMProperty> volume(unsigned char count, std::vector<unsigned int> pools,
                                std::vector<unsigned long long> sizes) {
  return {text("VolumeName", "v2"),      text("Description", "d"),     u8("VolumeType", 1),
          u8("VirtualPoolsCount", count), u32s("ListOfVirtualPoolIds", pools), u64s("UsedSizeInSectors", sizes),
          u32("KnobSetting", 2)};
}

// The values can be followed into the journal: 1024 sectors of the device become the internal
// pool's capacity and the first source 30:1024, and the 2048 asked of SSD pool 10 becomes 10:2048.
// Only the device list varies, because a list of two devices is refused.
std::vector<CIMProperty> dataCache(std::vector<unsigned char> devices) {
  return {text("VolumeName", "cached"),        text("Description", "d"),  u8("VolumeType", 0),
          u32("SSDPoolId", 10),                u64("reqCapacityFromSSDPool", 2048), u8s("LDDeviceNumber", devices),
          u64("LDCapacityInSectors", 1024),    u64("ChunkSize", 2048),    u32("KnobSetting", 2)};
}

// The text stops before the last value, which the row adds (256) together with RetStat. The
// numbers all differ, so two counters swapped on their way out would change the text.
const char* const kStatistics =
    "SSD_VDTotalChunks:24=1\nSSD_VDExtraChunks:24=2\nHDD_VDTotalChunks:24=3\nReadIO_Count:24=5\n"
    "WriteIO_Count:24=6\nSeqIO_Count:24=7\nRanIO_Count:24=8\nSSD_RIO_Count:24=9\nSSD_WIO_Count:24=10\n"
    "VD_ChunkSize:24=11\nVD_TotalChunks:24=12\nVD_Feature:22=";

// The configuration read that a data-cache request starts with, the
// internal pool it makes of device 8, flagged and on the slow level.
const char* const kTreeRead = "1011 1002 100C 100D ";
// The request names no tier level and no internal flag, so level=3 and internal=1 are supplied on
// the provider's side. A pool made by CreateVirtualPool shows internal=0 instead.
const char* const kInternalPool = "1006{devices=8 capacity=1024 chunk=2048 level=3 internal=1}";
// The cache volume over the new internal pool (30) and the SSD pool.
const char* const kCacheVolume = "1009{pools=30:1024,10:2048 capacity=1024 kind=cache knob=2}";

// Adds nothing to the seeded fixture and only gives these tests a suite name of their own.
class TvxRoutines : public TvxSeededTree {};

// Runs each row against a newly seeded driver and compares the result, the out-arguments and the
// exact requests sent. Rows can therefore delete or change volume 20 and pool 12 without regard to
// the rows after them.
TEST_F(TvxRoutines, RoutinesAndTheirArguments) {
  TvxLog log;
  const CIMObjectPath service = pathWith("TVX_TierService", {});
  struct Row {
    const char* method;
    CIMObjectPath path;
    CIMMethodParam in;
    // Runs after the reseed and before the call, to make one driver request fail.
    std::function<void()> fault;
    // The value 3 covers several failures, and the out-arguments tell them apart. A request
    // refused over its arguments leaves them empty, while one that got as far as the library also
    // carries its code: deleting volume 77 gives 3 with RetStat 5, although nothing was sent. A
    // member query whose path lacks the id gives 15.
    uint32_t result;
    std::string out;       // the out-arguments
    std::string requests;  // the driver's journal during the call
    std::string logLine;   // a line the request writes, or ""
    // Last and with a default, so that rows with nothing to check in the state can leave it out.
    std::string kept = ""; // what the driver's state holds afterwards, or ""
  };
  // The loop calls each row's fault without testing it, and calling an empty std::function would
  // throw, so a row without a fault needs a function that does nothing.
  const auto none = [] {};
  // Expecting an empty journal is a check of its own: the request was refused, or answered,
  // without a call to the driver.
  const std::string noSend;
  const std::string statistics = kStatistics;
  // In the tiered volume row, pools 10 and 12 with sizes 1000 and 3000 reach the driver as
  // 12:3000,10:1000, so each size moves with its pool, and the capacity is 1000 + 3000 = 4000.
  // Driver codes may be translated on the way back: status 5 on 1017 stays RetStat 5, but status 3
  // on 1009 becomes RetStat 1.
  const Row rows[] = {
      {"FlushVirtualVolume", service, args({u32("VirtualVolumeId", 20)}), none, 0, "RetStat:22=0\n", "1014{id=20}", ""},
      {"FlushVirtualVolume", service, args({u32("VirtualVolumeId", 20), u32("Extra", 1)}), none, 3, "", noSend,
       "TvxIfFlushVirtualVolume FAILURE : 1 input parameters required"},
      {"DeleteDataCacheVolume", service, args({u32("VirtualVolumeId", 20), u32("PoolId", 10)}), none, 3, "", noSend,
       "TvxIfDeleteDataCacheVolume : No VirtualPoolId parameter passed in"},
      {"DeleteDataCacheVolume", service, args({u32("VirtualVolumeId", 20), u32("VirtualPoolId", 10)}), none, 0,
       "RetStat:22=0\n", "100B{id=20}", ""},
      // Argument names compare without regard to case, as the object
      // managers match them to the declaration and hand them on as sent.
      {"DeleteDataCacheVolume", service, args({u32("virtualvolumeid", 20), u32("VIRTUALPOOLID", 10)}), none, 0,
       "RetStat:22=0\n", "100B{id=20}", ""},
      {"DeleteVirtualVolume", service, args({u32("VirtualVolumeId", 77)}), none, 3, "RetStat:22=5\n", noSend, ""},
      {"CreateVirtualVolume", service, args(volume(2, {10, 12}, {1000, 3000})), none, 0, "RetStat:22=0\n",
       "1009{pools=12:3000,10:1000 capacity=4000 kind=tier knob=2}", "The pool sequence order as: HDD 12  and SSD 10"},
      {"ModifyVirtualVolume", service,
       args({u32("VirtualVolumeId", 20), text("VolumeName", "w"), text("Description", "read mostly"),
             u32("KnobSetting", 3)}),
       none, 0, "RetStat:22=0\n", "100F{id=20 name=w knob=3}", "",
       "volume id=20 name=\"w\" description=\"read mostly\" "},
      // Level 1 reaches the driver as its level 3.
      {"CreateVirtualPool", service, args(pool(std::string(40, 'p'), {8}, 1, 1)), none, 0, "RetStat:22=0\n",
       "1006{devices=8 capacity=1024 chunk=2048 level=3 internal=0}", ""},
      {"ModifyVirtualPool", service,
       args({u32("VirtualPoolId", 12), text("Name", "s"), u8("TierLevel", 1), text("Description", "d")}), none, 0,
       "RetStat:22=0\n", kPoolReads "100E{id=12 name=s level=3}", ""},
      {"ModifyVirtualPool", service,
       args({u32("VirtualPoolId", 12), text("Name", "s"), u8("TierLevel", 2), text("Description", "d")}), none, 3,
       "RetStat:22=3\n", kPoolReads "100E{id=12 name=s level=2}", ""},
      {"DeleteVirtualPool", service, args({u32("VirtualPoolId", 12)}), none, 0, "RetStat:22=0\n", kPoolReads "1008{id=12}", ""},
      {"GetVirtualVolumeStats", service, args({u32("VirtualVolumeId", 20)}), none, 0,
       statistics + "256\nRetStat:22=0\n", "1017{id=20}", ""},
      {"GetVirtualVolumeStats", service, args({u32("VirtualVolumeId", 20)}),
       [] { jovsim_fault(0x1017, JOVSIM_FAULT_STATUS, 5, 0); }, 3, "RetStat:22=5\n", "1017{id=20}", ""},
      {"ResetVirtualVolumeStats", service, args({u32("VirtualVolumeId", 20)}), none, 0, "ReturnCode:22=0\n",
       "1031{id=20}", ""},
      // A failed driver call: -1, which the client reads as 0xFFFFFFFF.
      {"FlushVirtualVolume", service, args({u32("VirtualVolumeId", 20)}),
       [] { jovsim_fault(0x1014, JOVSIM_FAULT_CALL, 0, 0); }, 3, "RetStat:22=4294967295\n", "1014{id=20}", ""},
      {"CreateDataCacheVolume", service, args(dataCache({8})), none, 0, "RetStat:22=0\n",
       std::string(kTreeRead) + kInternalPool + " " + kCacheVolume, ""},
      {"CreateDataCacheVolume", service, args(dataCache({8})), [] { jovsim_fault(0x1009, JOVSIM_FAULT_STATUS, 3, 0); },
       3, "RetStat:22=1\n",
       std::string(kTreeRead) + kInternalPool + " " + kCacheVolume + " 1008{id=30}", ""},
      {"CreateDataCacheVolume", service, args(dataCache({7, 8})), none, 3, "", noSend,
       "TvxIfCreateDataCacheVolume() - !!ERROR!! - Only one LD is required for DataCache volume"},
      {"getRoutineList", service, args({u32("Anything", 1)}), none, 0,
       "Routine_List:19=CreateDataCacheVolume,CreateVirtualPool,CreateVirtualVolume,DeleteDataCacheVolume,"
       "DeleteVirtualPool,DeleteVirtualVolume,FlushVirtualVolume,GetVirtualPoolMembers,GetVirtualVolumeMembers,"
       "GetVirtualVolumeStats,ModifyVirtualPool,ModifyVirtualVolume,ResetVirtualVolumeStats,getRoutineList\n",
       noSend, ""},
      // Member queries find their key by name among the path's keys.
      {"GetVirtualPoolMembers",
       pathWith("TVX_VirtualPool", {text("CreationClassName", "TVX_VirtualPool"), u32("VirtualPoolId", 10)}), args({}),
       none, 0,
       "Members:31={TVX_VirtualPoolMember:Name:18 key=sdb;DeviceNumber:20 key=1;LDStartRange:24 key=0;"
       "LDEndRange:24 key=2097151;}{TVX_VirtualPoolMember:Name:18 key=sdc;DeviceNumber:20 key=2;"
       "LDStartRange:24 key=0;LDEndRange:24 key=4194303;}\n",
       noSend, "Returning Logical Device instances"},
      {"GetVirtualVolumeMembers", pathWith("TVX_VirtualVolume", {u32("VirtualVolumeId", 20)}), args({}), none, 0,
       "Members:31={TVX_VirtualVolumeSource:VolumeName:18 key=fast;VirtualPoolId:22 key=10;"
       "MaxAllowedChunks:24 key=512;}\n",
       noSend, "Returning pool instances"},
      {"GetVirtualPoolMembers", pathWith("TVX_VirtualPool", {u32("VirtualPoolId", 99)}), args({}), none, 0,
       "Members:31=\n", noSend, ""},
      {"GetVirtualPoolMembers", service, args({}), none, 15, "", noSend,
       "TvxIfGetVirtualPoolMembers exits with without calling TVX Func"},
      {"GetVirtualVolumeMembers", pathWith("TVX_VirtualVolume", {text("Name", "vol")}), args({}), none, 15, "",
       noSend, "TvxIfGetVirtualVolumeMembers exits with without calling TVX Func"},
      // Arrays past their record, counts past their array, arguments of
      // another type or without a value: refused before the driver.
      {"CreateVirtualPool", service, args(pool("p", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 1)), none, 3, "", noSend,
       "TvxIfCreateVirtualPool : LDDeviceNumbers holds 9 values, at most 8 are allowed"},
      {"CreateVirtualPool", service, args(pool("p", {7, 8}, 3, 1)), none, 3, "", noSend,
       "TvxIfCreateVirtualPool : NumberOfLogicalDevice 3 exceeds the 2 values of LDDeviceNumbers"},
      {"CreateVirtualVolume", service, args(volume(3, {10, 12, 12}, {1, 2, 3})), none, 3, "", noSend,
       "TvxIfCreateVirtualVolume : ListOfVirtualPoolIds holds 3 values, at most 2 are allowed"},
      {"CreateVirtualVolume", service, args(volume(2, {10, 12}, {1000})), none, 3, "", noSend,
       "TvxIfCreateVirtualVolume : VirtualPoolsCount 2 exceeds the 1 values of UsedSizeInSectors"},
      {"ModifyVirtualPool", service,
       args({u32("VirtualPoolId", 12), text("Name", "s"), text("TierLevel", "1"), text("Description", "d")}), none, 3,
       "", noSend, "TvxIfModifyVirtualPool : No TierLevel parameter passed in"},
      {"DeleteVirtualPool", service, args({emptyU32("VirtualPoolId")}), none, 3, "", noSend,
       "TvxIfDeleteVirtualPool : No VirtualPoolId parameter passed in"},
      {"DeleteVirtualPool", service, args({u32s("VirtualPoolId", {12})}), none, 3, "", noSend,
       "TvxIfDeleteVirtualPool : No VirtualPoolId parameter passed in"},
  };
  TVXInterface* tvx = TVXInterface::getInstance();
  for (const Row& row : rows) {
    // The reseed has to come first, since the fault is meant for the fresh driver and the previous
    // row may have removed what this one addresses.
    reseed();
    row.fault();
    // Counted after the reseed and the fault, so that only requests made by execute are compared.
    const long before = jovsim_journal_count();
    CIMMethodParam out;
    // These checks do not stop the test, so one failing row does not hide the others. Several rows
    // share a method, which is why the message prints the arguments too.
    EXPECT_EQ(tvx->execute(row.path, row.method, row.in, out), row.result) << row.method << " " << row.in.toString();
    EXPECT_EQ(argumentsText(out), row.out) << row.method << " " << row.in.toString();
    // The whole text is compared, order included. For the refused cache volume it shows the
    // internal pool made (1006), the volume refused (1009) and then pool 30 deleted again (1008).
    EXPECT_EQ(journalRequestsSince(before), row.requests) << row.method << " " << row.in.toString();
    // An empty logLine means that the log is not checked for this row, not that the row must write
    // nothing.
    if (!row.logLine.empty()) {
      EXPECT_TRUE(log.has(row.logLine)) << row.logLine;
    }
    if (!row.kept.empty()) {
      // Used where the journal says too little: the text of request 100F shows a volume's name and
      // knob but not its description, so the description is looked up in the simulated driver's
      // state file.
      const std::string state = testsupport::fileText(driverDir_.file("jovsim.state"));
      EXPECT_NE(state.find(row.kept), std::string::npos) << row.method << "\n" << state;
    }
  }
}

// Names and descriptions reach the driver cut to 31 and 63 characters.
TEST_F(TvxRoutines, LongNamesAreCut) {
  CIMMethodParam in = args(pool(std::string(40, 'p'), {8}, 1, 1));
  // Replaces the one-letter description that pool() put in; the long name was already passed to
  // it.
  in.getArgumentByName("Description")->mutableStringValue() = CIMValue<std::string>(std::string(70, 'd'), false, false);
  CIMMethodParam out;
  // Nothing below makes sense unless the pool was created, so a failure ends the test here.
  ASSERT_EQ(TVXInterface::getInstance()->execute(pathWith("TVX_TierService", {}), "CreateVirtualPool", in, out), 0u);
  JovSimJournalEntry entry{};
  // Creating a pool sends a single request, as the table above shows, so the newest journal entry
  // is the one wanted.
  const long last = jovsim_journal_count() - 1;
  std::vector<uint8_t> request(zelt::jovcreatetier::kSize);
  // The raw record is needed because the journal's text for 1006 lists devices, capacity, chunk
  // and level but neither the name nor the description.
  ASSERT_EQ(jovsim_journal_entry(static_cast<size_t>(last), &entry, request.data(), request.size()), 0);
  // Confirms that the entry is a pool creation, since the offsets used below belong to that record
  // only.
  EXPECT_EQ(entry.code, 0x1006u);
  EXPECT_EQ(zelt::recordText(request.data(), zelt::jovcreatetier::kName, zelt::jovcreatetier::kNameWidth),
            std::string(31, 'p'));
  EXPECT_EQ(zelt::recordText(request.data(), zelt::jovcreatetier::kDescription,
                             zelt::jovcreatetier::kDescriptionWidth),
            std::string(63, 'd'));
}

}  // namespace
