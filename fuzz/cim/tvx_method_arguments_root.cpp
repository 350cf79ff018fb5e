// The tiering library's path root, set from a unit compiled in the library's
// own namespace (the routines' units see the framework's).
#include <string>

#include "RaidLib/Util/SystemPaths.h"

void setTieringLibraryRoot(const std::string& root) { STORLIB_NS::setSystemRoot(root); }
