/*
 * Binds method names to their routines in one constant table and hands it out as a pointer with a
 * count. TVXInterface copies the rows into its map when constructed; the listing routine here
 * reads the names back from that map, not from the rows.
 */
#include "CIM_Providers/tvx/interface/TvxRoutineRows.h"

#include "CIM_Providers/tvx/routines/TvxRoutines.h"

TVX_NAMESPACE_BEGIN

namespace {

// Lists the names of the table's routines, in table order, as "Routine_List".
_TVXIF_Return getSupportedRoutines(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam& out);

// Names are matched exactly, case included. They must be unique: the map's insert keeps the first
// row of a name and drops a later one.
const TvxRoutineRow kRows[] = {
    {"getRoutineList", getSupportedRoutines, false},
    {"CreateVirtualPool", TvxIfCreateVirtualPool, false},
    {"DeleteVirtualPool", TvxIfDeleteVirtualPool, false},
    {"ModifyVirtualPool", TvxIfModifyVirtualPool, false},
    {"CreateVirtualVolume", TvxIfCreateVirtualVolume, true},
    {"DeleteVirtualVolume", TvxIfDeleteVirtualVolume, true},
    {"ModifyVirtualVolume", TvxIfModifyVirtualVolume, false},
    {"FlushVirtualVolume", TvxIfFlushVirtualVolume, false},
    {"GetVirtualVolumeStats", TvxIfGetVirtualVolumeStats, false},
    {"ResetVirtualVolumeStats", TvxIfResetVirtualVolumeStats, false},
    {"GetVirtualPoolMembers", TvxIfGetVirtualPoolMembers, false},
    {"GetVirtualVolumeMembers", TvxIfGetVirtualVolumeMembers, false},
    {"CreateDataCacheVolume", TvxIfCreateDataCacheVolume, false},
    {"DeleteDataCacheVolume", TvxIfDeleteDataCacheVolume, false},
};

_TVXIF_Return getSupportedRoutines(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam& out) {
  TVXInterface* tvx = TVXInterface::getInstance();
  if (tvx == nullptr) return TVXIF_FAILURE;
  std::vector<std::string> names;
  // The map yields its keys sorted, so CreateDataCacheVolume comes first although getRoutineList
  // heads the rows.
  tvx->TVXGetSupportedRoutines(names);
  out.addArgument(CIMProperty("Routine_List", CIMValue<std::string>(names, true, false), false, PDT_STRING_ARRAY,
                              false));
  return TVXIF_SUCCESS;
}

}  // namespace

const TvxRoutineRow* tvxRoutineRows(size_t& count) {
  // Taken from the array itself, 14 at present, so a new row needs no other change here.
  count = sizeof kRows / sizeof kRows[0];
  return kRows;
}

TVX_NAMESPACE_END
