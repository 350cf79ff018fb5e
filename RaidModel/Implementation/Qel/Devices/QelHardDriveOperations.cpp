// The hard drive's state and setting changes: initialisation for controller
// use, JBOD, the write-cache policy, taking the drive down or bringing it back,
// and drive tasks. Each runs one controller call on a read-write handle held
// for the one operation; the drive object itself is not changed.

#include <cstring>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/exports/devices/RezInitStorageDevice.h"
#include "rezapi/exports/devices/RezStorageDeviceOperation.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kStateReady = 5;

// The device operation of a drive task, or -1 for a task that has none.
int taskOperation(int task) {
  switch (task) {
    case 1: return REZ_SDO_VERIFY;
    case 2: return REZ_SDO_VERIFY_REPLACE;
    case 3: return REZ_SDO_ZERO_REMOVING_CONTAINERS;
    case 4: case 5: return REZ_SDO_SECURE_ERASE;
    default: return -1;
  }
}

}  // namespace

Ret QelHardDrive::deviceOperation(const char* traceName, const char* missingText, const char* callText,
                                  const DeviceCall& call) {
  return qelRunOperation(traceName, [&](Ret& ret) {
    QelPhysicalDeviceAttach* attach = attachment();
    if (attach == nullptr) {
      QEL_BAD_PARAMETER(ret, missingText, 0);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) { QEL_CALL_SUCCEEDED(ret, callText, call(handle, *attach)); });
  });
}

Ret QelHardDrive::setState(EnumPhysicalDeviceState state) {
  return qelRunOperation("QelHardDrive::setState()", [&](Ret& ret) {
    if (state != kDriveDead && state != kStateReady) {
      QEL_BAD_PARAMETER(ret, "invalid (HardDrive) state", state);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      if (state == kStateReady) {
        QelPhysicalDeviceAttach* attach = attachment();
        if (attach == nullptr) {
          QEL_BAD_PARAMETER(ret, "HardDrive had no REZ attachment", 0);
          return;
        }
        QEL_CALL_SUCCEEDED(ret, "RezStorageDevice2(x,x,REZ_SDO_VERIFY_REPLACE,x,x)",
                           RezStorageDevice2(handle, attach->rezDevice(), REZ_SDO_VERIFY_REPLACE, nullptr, nullptr));
        return;
      }
      // Only space that belongs to a logical drive is failed; the first
      // refusal ends the walk and what was failed before stays failed.
      std::vector<RaidObject*> chunks;
      getChildren(chunks, "QelChunk", false, false);
      bool failedAny = false;
      for (RaidObject* object : chunks) {
        if (!object->isInstanceOf("QelChunk")) continue;
        auto* chunk = static_cast<QelChunk*>(object);
        if (chunk->getConsumer() == nullptr) continue;
        // The partition record starts with its key: drive, offset and size.
        REZ_STORAGE_DEVICE_SPACE space;
        memcpy(&space, chunk->partitionInfo.bytes, sizeof space);
        if (!QEL_CALL_SUCCEEDED(ret, "RezFailPartition(x,x,x)", RezFailPartition(handle, nullptr, &space))) return;
        failedAny = true;
      }
      // A drive without logical-drive space (a spare, a free drive) has
      // nothing the controller could fail: success would claim a change
      // that was not made.
      if (!failedAny) QEL_BAD_PARAMETER(ret, "HardDrive holds no logical-drive space to fail", state);
    });
  });
}

Ret QelHardDrive::initializeHardDrive() {
  return deviceOperation("QelHardDrive::initializeHardDrive()", kNoAttachment, "RezInitStorageDeviceForRez()",
                         [](void* handle, QelPhysicalDeviceAttach& attach) {
                           return RezInitStorageDeviceForRez(handle, 1, attach.rezDevice(), 1);
                         });
}

Ret QelHardDrive::createJBOD() {
  return deviceOperation("QelHardDrive::createJBOD()", "pAttach==NULL", "RezCreateJBOD()",
                         [](void* handle, QelPhysicalDeviceAttach& attach) {
                           return RezCreateJBOD(handle, attach.rezDevice());
                         });
}

Ret QelHardDrive::deleteJBOD() {
  return deviceOperation("QelHardDrive::deleteJBOD()", "pAttach==NULL", "RezDeleteJBOD()",
                         [](void* handle, QelPhysicalDeviceAttach& attach) {
                           return RezDeleteJBOD(handle, attach.rezDevice());
                         });
}

Ret QelHardDrive::setWriteCacheEnable(bool on) {
  REZ_STORAGE_DEVICE_OP_PARAMS params{};
  params.operation = REZ_SDO_SET_WRITE_CACHE;
  params.writeCacheOn = on ? 1 : 0;
  return deviceOperation("QelHardDrive::setWriteCacheEnable()", kNoAttachment, "RezStorageDevice2()",
                         [&](void* handle, QelPhysicalDeviceAttach& attach) {
                           return RezStorageDevice2(handle, attach.rezDevice(), REZ_SDO_SET_WRITE_CACHE, &params,
                                                    nullptr);
                         });
}

Ret QelHardDrive::setPhysicalDriveCache(EnumHardDriveCacheMode mode) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::setPhysicalDriveCache()");
  return setWriteCacheEnable(mode == 0);
}

Ret QelHardDrive::downHardDrive(bool force) {
  const unsigned int operation = force ? REZ_SDO_FORCE_DOWN_DEVICE : REZ_SDO_ENABLE_DEVICE;
  return deviceOperation("QelHardDrive::downHardDrive()", kNoAttachment,
                         force ? "RezStorageDevice2(x,x,REZ_SDO_FORCE_DOWN_DEVICE,x,x)"
                               : "RezStorageDevice2(x,x,REZ_SDO_ENABLE_DEVICE,x,x)",
                         [&](void* handle, QelPhysicalDeviceAttach& attach) {
                           return RezStorageDevice2(handle, attach.rezDevice(), operation, nullptr, nullptr);
                         });
}

Ret QelHardDrive::startTask(EnumHardDriveTask task, char* text) {
  return qelRunOperation("QelHardDrive::startTask()", [&](Ret& ret) {
    QelPhysicalDeviceAttach* attach = attachment();
    if (attach == nullptr) {
      QEL_BAD_PARAMETER(ret, kNoAttachment, 0);
      return;
    }
    const int operation = taskOperation(task);
    if (operation < 0) {
      QEL_BAD_PARAMETER(ret, "Invalid hard drive task type.", task);
      return;
    }
    // A secure erase the controller cannot do is refused without a log line.
    if (operation == REZ_SDO_SECURE_ERASE && (qelAdapter == nullptr || qelAdapter->getFeature(featSecureErase) == 0)) {
      ret.setReturn(RETURN_NOT_SUPPORTED);
      return;
    }
    REZ_STORAGE_DEVICE_OP_PARAMS params{};
    params.operation = static_cast<uint32_t>(operation);
    params.ataPassword = text;
    qelWithWriteHandle(this, ret, [&](void* handle) {
      QEL_CALL_SUCCEEDED(ret, "RezStorageDevice2(x,x,x,x,x)",
                         RezStorageDevice2(handle, attach->rezDevice(), static_cast<unsigned int>(operation), &params,
                                           nullptr));
    });
  });
}

STOR_NAMESPACE_END
