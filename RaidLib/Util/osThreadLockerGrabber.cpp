/*
 * The constructor locks and the destructor unlocks through the same stored pointer, so the locker
 * must outlive the grabber.
 */
#include "RaidLib/Util/osThreadLockerGrabber.h"

STOR_NAMESPACE_BEGIN

osThreadLockerGrabber::osThreadLockerGrabber(osThreadLocker& locker) : pLocker(&locker) { pLocker->Lock(); }

osThreadLockerGrabber::osThreadLockerGrabber(osThreadLocker* locker) : pLocker(locker) {
  if (pLocker != nullptr) pLocker->Lock();
}

osThreadLockerGrabber::~osThreadLockerGrabber() {
  if (pLocker != nullptr) pLocker->UnLock();
}

STOR_NAMESPACE_END
