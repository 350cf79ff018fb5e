// Temporary: the controller's subtree build lands with its own change; until
// then a controller's tree holds the controller alone.
#include "RaidModel/Implementation/Qel/QelAdapter.h"

STOR_NAMESPACE_BEGIN

void QelAdapter::buildChildren(Ret&) {}

STOR_NAMESPACE_END
