#pragma once
// The shape of a device operation that its attachment carries out: inside the
// operation's tracer, the attachment's call with the result, or -2 with the
// device's own text when it has none; an exception becomes -13.

#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

template <class Call>
Ret qelAttachmentCall(const PhysicalDevice& device, const char* traceName, const char* missingText, Call&& call) {
  return qelRunOperation(traceName, [&](Ret& ret) {
    Serializable* a = device.pAttachment;
    if (a == nullptr || !a->isInstanceOf("QelPhysicalDeviceAttach")) {
      QEL_BAD_PARAMETER(ret, missingText, 0);
      return;
    }
    call(*static_cast<QelPhysicalDeviceAttach*>(a), ret);
  });
}

STOR_NAMESPACE_END
