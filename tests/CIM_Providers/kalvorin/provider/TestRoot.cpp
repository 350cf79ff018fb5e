// A test build of the RAID provider library: the same objects and classes,
// with the provider's root set by the test.
#include "RaidLib/Util/SystemPaths.h"

// The provider's own root (its module log, user database and fixed paths).
extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}
