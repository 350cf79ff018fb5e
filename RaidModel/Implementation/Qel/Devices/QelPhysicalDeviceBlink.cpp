// The identify light of a physical device: through the SES-2 element of its
// slot, through its SAF-TE slot, or, in no known enclosure slot, by the
// controller itself.

#include <memory>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"
#include "rezapi/exports/devices/RezStorageDeviceOperation.h"

// Switches the identify light of one physical device on or off by one of three routes.
// identifyDevice chooses the route from the enclosure fields of the attachment, and the chosen
// helper reports its outcome through the shared result. The controller route needs only the
// adapter handle, the SES route passes the request on to the enclosure object, and the SAF-TE
// route sends a request under a write handle.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kSafteSlotIdentifyOn = 0x402, kSafteSlotIdentifyOff = 0x403;
constexpr uint32_t kBlinkSeconds = 3600;

}  // namespace

// The enclosure id is tested first, so a device with the id kNone goes to the controller even if
// sesElement is set. doSesBlink may count on a non-null sesElement because of the test here.
void QelPhysicalDeviceAttach::identifyDevice(bool on, Ret& result) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::identifyDevice()");
  if (enclosureId == kNone) {
    doBruteForceBlink(on, result);
  } else if (sesElement != nullptr) {
    doSesBlink(on, result);
  } else {
    doSafteBlink(on, result);
  }
}

// The controller's blink ends by itself after the blink time; nothing here
// keeps a timer.
void QelPhysicalDeviceAttach::doBruteForceBlink(bool on, Ret& result) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::doBruteForceBlink()");
  if (adapter == nullptr) {
    QEL_BAD_PARAMETER(result, "pQelAdapter==NULL", 0);
    return;
  }
  REZ_STORAGE_DEVICE_OP_PARAMS params{};
  params.operation = REZ_SDO_BLINK_DRIVE;
  // Switching off is the same operation with a count of 0, while on passes 3600.
  params.blinkCycles = on ? kBlinkSeconds : 0;
  QEL_CALL_SUCCEEDED(result, "RezStorageDevice2(x,x,REZ_SDO_BLINK_DRIVE,x,x)",
                     RezStorageDevice2(adapter->getHandle(), rezDevice(), REZ_SDO_BLINK_DRIVE, &params, nullptr));
}

void QelPhysicalDeviceAttach::doSesBlink(bool on, Ret& result) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::doSesBlink()");
  try {
    RaidObject* owner = sesElement->getParent();
    // The element's parent must be an SES2EnclosureDevice for the cast below; a missing or other
    // parent ends as a bad parameter.
    if (owner == nullptr || !owner->isInstanceOf("SES2EnclosureDevice")) {
      QEL_BAD_PARAMETER(result, "pSES2EnclosureDevice==NULL", 0);
      return;
    }
    result = static_cast<SES2EnclosureDevice*>(owner)->blinkElement(on, *sesElement);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(result);
  }
}

void QelPhysicalDeviceAttach::doSafteBlink(bool on, Ret& result) {
  result = qelRunOperation("QelPhysicalDeviceAttach::doSafteBlink()", [&](Ret& ret) {
    qelWithWriteHandle(device, ret, [&](void* handle) {
      std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT());
      if (!request) {
        QEL_RESOURCE_ERROR(ret, "new REZ_ENCLOSURE_MGT");
        return;
      }
      setRecordU32(request->bytes, EM_OFFSET_COMMAND, EM_SLOT_OP);
      setRecordU32(request->bytes, EM_OFFSET_SUBCOMMAND, on ? kSafteSlotIdentifyOn : kSafteSlotIdentifyOff);
      // Two 32-bit words follow each other in the parameters: the enclosure id, then the slot
      // number 4 bytes further on.
      setRecordU32(request->bytes, EM_OFFSET_PARAMS, static_cast<uint32_t>(enclosureId));
      setRecordU32(request->bytes, EM_OFFSET_PARAMS + 4, static_cast<uint32_t>(safteSlotNum));
      QEL_CALL_SUCCEEDED(ret, "RezEnclosureMgt()", RezEnclosureMgt(handle, request.get()));
    });
  });
}

STOR_NAMESPACE_END
