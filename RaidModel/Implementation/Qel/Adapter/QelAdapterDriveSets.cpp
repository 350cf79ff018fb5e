// Operations on a set of the controller's drives at once: initialising them
// for the controller, giving them back to raw use, protecting them, and
// adding them to or removing them from the SSD-cache pool. The drives are
// named by tree addresses; each call sends their controller addresses in one
// array, which the controller rewrites to list the drives it did not accept.
//
// These operations make their write handle but go on without one: the
// controller API then refuses the null handle (9), which the caller sees as
// -5, never as -6.

#include <memory>
#include <new>

#include "RaidLib/Util/Addr.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "rezapi/exports/devices/RezInitStorageDevice.h"
#include "rezapi/exports/settings/RezVandrellPool.h"

STOR_NAMESPACE_BEGIN

namespace {

// Device usage words: a drive the controller has not prepared for arrays
// (0, 2, 4) or one that is ready (1).
bool needsPreparing(uint32_t usage) { return usage == 0 || usage == 2 || usage == 4; }

QelPhysicalDeviceAttach* attachmentOf(RaidObject* object) {
  Serializable* a = object->pAttachment;
  return a != nullptr && a->isInstanceOf("QelPhysicalDeviceAttach") ? static_cast<QelPhysicalDeviceAttach*>(a)
                                                                    : nullptr;
}

// The device address the tree object answers to: (lun << 16) | target.
unsigned long deviceIdOf(const REZ_STORAGE_DEVICE& device) {
  return (static_cast<unsigned long>(device.word[REZ_DEVICE_LUN]) << 16) | device.word[REZ_DEVICE_TARGET];
}

}  // namespace

// The controller addresses of the drives, in collection order; false (with
// -3 or -2 in ret) when the array cannot be had or an address does not name
// a drive with an attachment.
bool QelAdapter::driveSetArray(const AddrCollection& drives, std::unique_ptr<REZ_STORAGE_DEVICE[]>& array,
                               std::vector<QelPhysicalDeviceAttach*>* attachments, Ret& ret) {
  const unsigned long n = drives.getAddrCount();
  array.reset(new (std::nothrow) REZ_STORAGE_DEVICE[n == 0 ? 1 : n]);
  if (array == nullptr) {
    QEL_RESOURCE_ERROR(ret, "new REZ_STORAGE_DEVICE[size] failed");
    return false;
  }
  for (unsigned long i = 0; i < n; ++i) {
    RaidObject* object = getObject(drives.getAddr(i));
    if (object == nullptr) {
      QEL_BAD_PARAMETER(ret, "One or more addresses are wrong", static_cast<int>(i));
      return false;
    }
    QelPhysicalDeviceAttach* attach = attachmentOf(object);
    if (attach == nullptr) {
      QEL_BAD_PARAMETER(ret, "One or more Hard-drive objects had no attachment", static_cast<int>(i));
      return false;
    }
    array[i] = *attach->rezDevice();
    if (attachments != nullptr) attachments->push_back(attach);
  }
  return true;
}

// The caller's addresses whose devices the controller left in the array, in
// the array's order.
AddrCollection QelAdapter::failedDrives(const AddrCollection& drives, const REZ_STORAGE_DEVICE* array,
                                        unsigned int count) {
  AddrCollection failed;
  for (unsigned int k = 0; k < count; ++k) {
    for (unsigned long i = 0; i < drives.getAddrCount(); ++i) {
      const Addr address = drives.getAddr(i);
      RaidObject* object = getObject(address);
      if (object == nullptr || !object->isInstanceOf("PhysicalDevice")) continue;
      if (static_cast<PhysicalDevice*>(object)->getDeviceID() != deviceIdOf(array[k])) continue;
      failed.addAddr(address);
      break;
    }
  }
  return failed;
}

Ret QelAdapter::runDriveSet(const char* traceName, AddrCollection& drives, bool refuseAllDrives, bool allDrives,
                            const char* callText, const char* partialText, const DriveSetCall& call) {
  Ret ret(RETURN_SUCCESS);
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, traceName);
  RezWriteHandleGrabber grabber(this, &ret);
  ret = Ret(RETURN_SUCCESS);
  if (refuseAllDrives && allDrives) {
    QEL_BAD_PARAMETER(ret, "True option is not supported for bAllDrives", 0);
    return ret;
  }
  std::unique_ptr<REZ_STORAGE_DEVICE[]> array;
  if (!driveSetArray(drives, array, nullptr, ret)) return ret;
  REZ_STORAGE_DEVICE* devices = array.get();
  unsigned int count = static_cast<unsigned int>(drives.getAddrCount());
  const unsigned int status = call(grabber.handle, &devices, &count);
  if (!QEL_CALL_SUCCEEDED(ret, callText, status)) return ret;
  AddrCollection failed = failedDrives(drives, devices, count);
  if (failed.getAddrCount() != 0) QEL_API_ERROR(ret, partialText, REZ_STS_SUCCESS);
  drives = failed;
  return ret;
}

Ret QelAdapter::initializeHardDriveSet(AddrCollection& drives, bool bAllDrives) {
  return runDriveSet("QelAdapter::initializeHardDriveSet()", drives, true, bAllDrives,
                     "RezInitStorageDeviceSetForRez()", "RezInitStorageDeviceSetForRez() failedDrives.getAddrCount()",
                     [](void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count) {
                       return RezInitStorageDeviceSetForRez(handle, 1, 1, devices, count, 0, 0);
                     });
}

Ret QelAdapter::uninitializeHardDriveSet(AddrCollection& drives) {
  return runDriveSet("QelAdapter::uninitializeHardDriveSet()", drives, false, false,
                     "RezInitStorageDeviceSetForRez()", "RezInitStorageDeviceSetForRez() failedDrives.getAddrCount()",
                     [](void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count) {
                       return RezInitStorageDeviceSetForRez(handle, 1, 1, devices, count, 0, 1);
                     });
}

Ret QelAdapter::protectHardDriveSet(AddrCollection& drives, bool bAllDrives, bool protect) {
  return runDriveSet("QelAdapter::protectHardDriveSet()", drives, true, bAllDrives, "RezProtectStorageDeviceSet()",
                     "RezProtectStorageDeviceSet()",
                     [protect](void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count) {
                       return RezProtectStorageDeviceSet(handle, devices, count, 0, protect ? 1 : 0);
                     });
}

Ret QelAdapter::addDriveToVandrellPool(AddrCollection& drives) {
  Ret ret(RETURN_SUCCESS);
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::addDriveToVandrellPool()");
  RezWriteHandleGrabber grabber(this, &ret);
  ret = Ret(RETURN_SUCCESS);
  if (drives.getAddrCount() > 1) {
    QEL_NOT_SUPPORTED(ret, "Adding more than one drive to Vandrell Pool in a single API call is not supported");
    return ret;
  }
  std::unique_ptr<REZ_STORAGE_DEVICE[]> array;
  std::vector<QelPhysicalDeviceAttach*> attachments;
  if (!driveSetArray(drives, array, &attachments, ret)) return ret;
  if (drives.getAddrCount() == 0) return ret;
  const uint32_t usage = attachments[0]->recordWord(PDA_USAGE);
  if (needsPreparing(usage)) {
    if (!QEL_CALL_SUCCEEDED(ret, "RezInitStorageDeviceForRez()",
                            RezInitStorageDeviceForRez(grabber.handle, 1, &array[0], 1))) {
      return ret;
    }
  } else if (usage != 1) {
    QEL_BAD_PARAMETER(ret, "invalid member state", 0);
    return ret;
  }
  REZ_STORAGE_DEVICE* devices = array.get();
  unsigned int count = 1;
  QEL_CALL_SUCCEEDED(ret, "addDriveToVandrellPool()", RezStorageDeviceSetCachePool(grabber.handle, &devices, &count, 1));
  return ret;
}

Ret QelAdapter::removeDriveFromVandrellPool(AddrCollection& drives) {
  Ret ret(RETURN_SUCCESS);
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::removeDriveFromVandrellPool()");
  RezWriteHandleGrabber grabber(this, &ret);
  ret = Ret(RETURN_SUCCESS);
  std::unique_ptr<REZ_STORAGE_DEVICE[]> array;
  if (!driveSetArray(drives, array, nullptr, ret)) return ret;
  REZ_STORAGE_DEVICE* devices = array.get();
  unsigned int count = static_cast<unsigned int>(drives.getAddrCount());
  QEL_CALL_SUCCEEDED(ret, "removeDriveFromVandrellPool()",
                     RezStorageDeviceSetCachePool(grabber.handle, &devices, &count, 0));
  return ret;
}

STOR_NAMESPACE_END
