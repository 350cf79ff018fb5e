// libKELVANE's start-up: the library's shared state exists from load to unload.
#include "RaidLib/Util/StorLibInit.h"

STOR_NAMESPACE_BEGIN

namespace {
StorLibInit kelvaneInit;
}  // namespace

STOR_NAMESPACE_END
