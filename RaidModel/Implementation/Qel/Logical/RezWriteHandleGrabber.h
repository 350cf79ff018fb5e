#pragma once
// RezWriteHandleGrabber: a read-write controller API handle for the length
// of one operation. It finds the controller that owns a tree object, opens it
// read-write and closes the handle when it goes out of scope.

#include <cstdint>

#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;
class RaidObject;

class RezWriteHandleGrabber {
 public:
  // Opens the owning controller of the object (itself, an array's, a
  // channel's, a logical drive's, or a physical device's channel's). No
  // handle for any other kind or without a controller. ret (may be null)
  // receives a refused open: -5 with the open's status.
  RezWriteHandleGrabber(const RaidObject* pRaidObject, Ret* pRetOUT);
  ~RezWriteHandleGrabber();
  RezWriteHandleGrabber(const RezWriteHandleGrabber&) = delete;
  RezWriteHandleGrabber& operator=(const RezWriteHandleGrabber&) = delete;

  // The controller that owns the object, or null.
  static QelAdapter* owningController(const RaidObject* object);

  void* handle = nullptr;  // null when none could be had
  uint64_t extra = 0;      // the open's last out-value; 0 without a handle
};
static_assert(sizeof(RezWriteHandleGrabber) == 16, "two 64-bit words");

// The password callback every open of a controller passes: empty user and
// password, answer 1.
unsigned int rezPasswordCallback(char* user, char* password, void* context);

STOR_NAMESPACE_END
