#pragma once
// The operating-system layer of the portable code in one include: files and
// their locks, the recursive thread lock, time stamps, sleeping and byte order.

#include "RaidLib/Util/StorOSFunctions.h"
#include "RaidLib/Util/StorTimeInfo.h"
#include "RaidLib/Util/osFileLockGrabber.h"
#include "RaidLib/Util/osFileWriter.h"
#include "RaidLib/Util/osThreadLocker.h"
#include "RaidLib/Util/osThreadLockerGrabber.h"
