#pragma once
// The method routines of the routine table: each checks and reads its
// in-arguments, fills a tiering parameter record, runs one wrapper and
// writes the library's return code ("RetStat", "ReturnCode") and its other
// out-arguments. 0 success, 3 failure, 15 a member query without its key.
// They run under the library lock that TVXInterface::execute takes.
#include "CIM_Providers/tvx/interface/TVXInterface.h"

TVX_NAMESPACE_BEGIN

_TVXIF_Return TvxIfCreateVirtualPool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfDeleteVirtualPool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfModifyVirtualPool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfCreateVirtualVolume(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfDeleteVirtualVolume(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfModifyVirtualVolume(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfFlushVirtualVolume(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfGetVirtualVolumeStats(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfResetVirtualVolumeStats(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfGetVirtualPoolMembers(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfGetVirtualVolumeMembers(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfCreateDataCacheVolume(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_TVXIF_Return TvxIfDeleteDataCacheVolume(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

TVX_NAMESPACE_END
