// Which class runs which method, and what each answers: 0 done, 1 a name
// the class does not offer, 4 a routine that failed or a pool or volume
// path that names none. Method names compare without regard to case.
#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "CIM_Providers/framework/values/CIMException.h"

using namespace tvxtest;

namespace {

class TvxMethodDispatch : public TvxSeededTree {};

CIMProperty u32(const char* name, unsigned int value, bool key) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), key, PDT_UINT32, false);
}

CIMProperty key(const char* name, const char* value) {
  return CIMProperty(name, CIMValue<std::string>(std::string(value), false, false), true, PDT_STRING, false);
}

TEST_F(TvxMethodDispatch, EachClassAnswersItsOwnMethods) {
  TvxLog log;
  TVX_TierService service;
  TVX_VirtualPool pool;
  TVX_VirtualVolume volume;
  TVX_LogicalDevice device;
  CIMMethodParam volumeId;
  volumeId.addArgument(u32("VirtualVolumeId", 20, false));
  const CIMObjectPath servicePath("h", "ns", "TVX_TierService", {});
  const CIMObjectPath poolPath("h", "ns", "TVX_VirtualPool",
                               {key("CreationClassName", "TVX_VirtualPool"), key("Name", "fast")});
  const CIMObjectPath volumePath("h", "ns", "TVX_VirtualVolume",
                                 {key("CreationClassName", "TVX_VirtualVolume"), key("VolumeName", "vol")});
  // The id alone, or beside the pool's own keys, names no pool: the
  // routine is never given an id the path's instance does not have.
  const CIMObjectPath poolById("h", "ns", "TVX_VirtualPool", {u32("VirtualPoolId", 10, true)});
  const CIMObjectPath poolWithId("h", "ns", "TVX_VirtualPool",
                                 {key("CreationClassName", "TVX_VirtualPool"), key("Name", "nosuch"),
                                  u32("VirtualPoolId", 10, true)});
  const CIMObjectPath volumeById("h", "ns", "TVX_VirtualVolume", {u32("VirtualVolumeId", 20, true)});
  const CIMObjectPath keyless("h", "ns", "TVX_VirtualVolume", {});
  constexpr uint32_t kNoSuchMethod = 0xFFFFFFFFu;
  struct Row {
    AbstractProviderPlugin* plugin;
    const CIMObjectPath* path;
    const char* method;
    const CIMMethodParam in;
    uint32_t answer;
    const char* outNames;
  };
  const Row rows[] = {
      {&service, &servicePath, "FlushVirtualVolume", volumeId, 0, "RetStat"},
      {&service, &servicePath, "DeleteVirtualVolume", CIMMethodParam(), 4, ""},
      // The routine table has two names the service does not offer.
      {&service, &servicePath, "DeleteDataCacheVolume", volumeId, 1, ""},
      {&service, &servicePath, "getRoutineList", CIMMethodParam(), 1, ""},
      {&service, &servicePath, "flushvirtualvolume", volumeId, 0, "RetStat"},
      {&pool, &poolPath, "GetVirtualPoolMembers", CIMMethodParam(), 0, "Members"},
      {&pool, &poolPath, "getvirtualpoolmembers", CIMMethodParam(), 0, "Members"},
      {&pool, &poolById, "GetVirtualPoolMembers", CIMMethodParam(), 4, ""},
      {&pool, &poolWithId, "GetVirtualPoolMembers", CIMMethodParam(), 4, ""},
      {&pool, &poolPath, "GetVirtualVolumeMembers", CIMMethodParam(), kNoSuchMethod, ""},
      {&volume, &volumePath, "GetVirtualVolumeMembers", CIMMethodParam(), 0, "Members"},
      {&volume, &volumeById, "GetVirtualVolumeMembers", CIMMethodParam(), 4, ""},
      {&volume, &keyless, "GetVirtualVolumeMembers", CIMMethodParam(), 4, ""},
      {&volume, &volumePath, "FlushVirtualVolume", volumeId, kNoSuchMethod, ""},
      {&device, &servicePath, "FlushVirtualVolume", volumeId, kNoSuchMethod, ""},
  };
  for (const Row& row : rows) {
    CIMMethodParam out;
    if (row.answer == kNoSuchMethod) {
      // A method the class does not have is no method of it (17).
      try {
        row.plugin->invokeMethod(*row.path, row.method, row.in, out);
        ADD_FAILURE() << row.method << " answered";
      } catch (const tvx::cim::fwf::CIMException& e) {
        EXPECT_EQ(e.getErrCode(), static_cast<uint32_t>(tvx::cim::fwf::CIM_ERR_METHOD_NOT_FOUND)) << row.method;
      }
    } else {
      EXPECT_EQ(row.plugin->invokeMethod(*row.path, row.method, row.in, out), row.answer) << row.method;
    }
    EXPECT_EQ(out.toString(), row.outNames) << row.method;
  }
  EXPECT_TRUE(log.has("TVX_TierService::invokeMethod() - Unsupported Method: DeleteDataCacheVolume"));
  EXPECT_TRUE(log.has("TVX_TierService::invokeMethod() - return 3"));
}

}  // namespace
