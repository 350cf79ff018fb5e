#pragma once
// Opens and closes of a controller's device node, told apart by whether the
// opening process held the controller's write lock ("/var/lock/.<name>lock",
// byte 0, as the kernel's lock table shows it) at the time: a read-write
// client takes the lock before it opens the node and drops it before it
// closes the node.

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimOpenCounts {
  unsigned readOnlyOpens = 0;
  unsigned readOnlyCloses = 0;
  unsigned readWriteOpens = 0;
  unsigned readWriteCloses = 0;

  unsigned opens() const { return readOnlyOpens + readWriteOpens; }
  unsigned closes() const { return readOnlyCloses + readWriteCloses; }
  // Descriptors of the node still open.
  unsigned open() const { return opens() - closes(); }
};

// Whether this process holds the write lock of the controller whose node is
// named nodeName (the device node's file name, "kes0"), under the path root.
bool processHoldsControllerWriteLock(const std::string& nodeName);

}  // namespace rezsim
STOR_NAMESPACE_END
