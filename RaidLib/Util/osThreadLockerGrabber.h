#pragma once
// Holds an osThreadLocker for its own lifetime; a null locker is not locked.

#include "RaidLib/Util/osThreadLocker.h"

STOR_NAMESPACE_BEGIN

class osThreadLockerGrabber {
 public:
  explicit osThreadLockerGrabber(osThreadLocker& locker);
  explicit osThreadLockerGrabber(osThreadLocker* locker);
  ~osThreadLockerGrabber();
  osThreadLockerGrabber(const osThreadLockerGrabber&) = delete;
  osThreadLockerGrabber& operator=(const osThreadLockerGrabber&) = delete;

  osThreadLocker* pLocker;
};

STOR_NAMESPACE_END
