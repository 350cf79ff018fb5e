#pragma once
// The path and clock seams are compiled into every module that needs them:
// the storage libraries (in their flavour namespace) and the providers'
// framework, which defines SEAM_NS to its own namespace (for example qel::cim)
// so that each module keeps its own root and clock.

#if defined(SEAM_NS)
#define SEAM_NAMESPACE_BEGIN namespace SEAM_NS {
#define SEAM_NAMESPACE_END }
#else
#include "RaidLib/Util/StorFlavour.h"
#define SEAM_NAMESPACE_BEGIN STOR_NAMESPACE_BEGIN
#define SEAM_NAMESPACE_END STOR_NAMESPACE_END
#endif
