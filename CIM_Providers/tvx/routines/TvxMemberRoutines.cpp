// The member routines: the members of the pool or the sources of the volume
// named by the request path's key, as the embedded instances of "Members".
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/KeyComparison.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/routines/TvxRoutines.h"
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"

TVX_NAMESPACE_BEGIN

namespace {

using MemberQuery = unsigned int (*)(unsigned int id, std::vector<CIMInstance>& out);

struct MemberRoutine {
  const char* routine;      // "TvxIfGetVirtualPoolMembers"
  const char* keyName;      // the key holding the id
  const char* idLabel;      // "VirtualPoolID" in the log line
  const char* memberClass;  // the class of every member instance
  const char* returning;    // the closing log line
  MemberQuery query;
};

// The id: the numeric key of that name, of whatever width the object
// manager handed it over in, wherever it stands among the keys.
bool idFromKeys(const CIMObjectPath& path, const char* keyName, unsigned int& id) {
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (key.getName() != keyName) continue;
    const std::optional<unsigned long long> number = unsignedKeyNumber(key);
    if (!number || *number > 0xFFFFFFFFull) return false;
    id = static_cast<unsigned int>(*number);
    return true;
  }
  return false;
}

_TVXIF_Return runMemberRoutine(const MemberRoutine& r, const CIMObjectPath& path, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s Enter", r.routine);
  unsigned int id = 0;
  if (!idFromKeys(path, r.keyName, id)) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s exits with without calling TVX Func", r.routine);
    return TVXIF_NO_KEY;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "%s - %s - %d", r.routine, r.idLabel, static_cast<int>(id));
  std::vector<CIMInstance> members;
  const unsigned int result = r.query(id, members);
  if (result != 0 && members.empty()) return result;
  const CIMObjectPath memberPath(path.getHostName(), path.getNameSpace(), r.memberClass, {});
  for (CIMInstance& member : members) {
    member.setPath(memberPath);
    KyvLogMsg(KYV_LOG_DEBUG, "adding instance");
  }
  out.addArgument(
      CIMProperty("Members", CIMValue<CIMInstance>(members, true, false), false, PDT_INSTANCE_ARRAY, false));
  KyvLogMsg(KYV_LOG_DEBUG, "%s", r.returning);
  return TVXIF_SUCCESS;
}

const MemberRoutine kPoolMembers{"TvxIfGetVirtualPoolMembers",        "VirtualPoolId", "VirtualPoolID",
                                 kPoolMemberClass,                    "Returning Logical Device instances",
                                 &VandrellProVirtualPool::GetPoolMembers};
const MemberRoutine kVolumeSources{"TvxIfGetVirtualVolumeMembers", "VirtualVolumeId", "VirtualVolumeID",
                                   kVolumeSourceClass,             "Returning pool instances",
                                   &VandrellProVirtualVolume::GetVolumeMembers};

}  // namespace

_TVXIF_Return TvxIfGetVirtualPoolMembers(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  return runMemberRoutine(kPoolMembers, path, out);
}

_TVXIF_Return TvxIfGetVirtualVolumeMembers(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  return runMemberRoutine(kVolumeSources, path, out);
}

TVX_NAMESPACE_END
