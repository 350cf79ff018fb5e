// The controller's firmware upgrade: a UFI image set read, written into the
// controller's flash and verified, then the controller object refreshed
// from the general information of the new firmware.

#include <memory>
#include <new>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/flash/RezUfiImage.h"

STOR_NAMESPACE_BEGIN

namespace {
constexpr int kWriteAndVerify = 1;
}  // namespace

Ret QelAdapter::upgradeControllerFirmware(const char* fileName, bool, bool alternativePrepare) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::upgradeControllerFirmware()");
  Ret ret(RETURN_SUCCESS);
  std::unique_ptr<unsigned char[]> image(new (std::nothrow) unsigned char[UFI_IMAGE_BUFFER_SIZE]);
  if (!image) {
    QEL_RESOURCE_ERROR(ret, "pFWImageBuffer = new FA_UINT8[((10 * 1024 * 1024) + (1024 * 256)) * 2]");
    return ret;
  }
  // Only a controller API status thrown on the way is caught here; the
  // image buffer and the write handle are released on every path.
  try {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      if (!QEL_CALL_SUCCEEDED(ret, "RezCreateUFIfromFile()", RezCreateUFIfromFile(handle, fileName, image.get()))) {
        return;
      }
      if (!QEL_CALL_SUCCEEDED(ret, "RezUpdateFlashImages()",
                              RezUpdateFlashImages(image.get(), kWriteAndVerify, handle, alternativePrepare))) {
        return;
      }
      REZ_GENERAL_INFO2 info;
      if (!QEL_CALL_SUCCEEDED(ret, "RezGetGeneralInformation2Ex()", RezGetGeneralInformation2Ex(handle, 0, &info, 0))) {
        return;
      }
      setRezGeneralInfo(info);
    });
  } catch (REZ_STATUS status) {
    QEL_API_ERROR(ret, "RezUpgradeControllerFirmware()", status);
  }
  return ret;
}

STOR_NAMESPACE_END
