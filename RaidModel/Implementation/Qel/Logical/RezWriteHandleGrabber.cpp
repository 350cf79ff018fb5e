/*
 * Ties an open read-write controller handle to the lifetime of a local object. The constructor
 * resolves a tree object to its controller, opens it by name and leaves the handle in a public
 * field, and the destructor closes it. A constructor returns nothing, so callers must test that
 * field for null before using it.
 */
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Interface/Logical/Array.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

unsigned int rezPasswordCallback(char* user, char* password, void*) {
  // Either buffer may be null; writing the first byte is enough to make a given one empty.
  if (user != nullptr) user[0] = '\0';
  if (password != nullptr) password[0] = '\0';
  return 1;
}

QelAdapter* RezWriteHandleGrabber::owningController(const RaidObject* object) {
  if (object == nullptr) return nullptr;
  Adapter* adapter = nullptr;
  if (object->isInstanceOf("Adapter")) {
    adapter = const_cast<Adapter*>(static_cast<const Adapter*>(object));
  } else if (object->isInstanceOf("Array")) {
    adapter = static_cast<const Array*>(object)->getAdapter();
  } else if (object->isInstanceOf("Channel")) {
    adapter = static_cast<const Channel*>(object)->getAdapter();
  } else if (object->isInstanceOf("LogicalDrive")) {
    adapter = static_cast<const LogicalDrive*>(object)->getAdapter();
  } else if (object->isInstanceOf("PhysicalDevice")) {
    // A physical device is resolved through its channel, which may be null.
    const Channel* channel = static_cast<const PhysicalDevice*>(object)->getChannel();
    adapter = channel != nullptr ? channel->getAdapter() : nullptr;
  }
  // This test makes the downcast below valid; another kind of controller counts as none.
  if (adapter == nullptr || !adapter->isInstanceOf("QelAdapter")) return nullptr;
  return static_cast<QelAdapter*>(adapter);
}

RezWriteHandleGrabber::RezWriteHandleGrabber(const RaidObject* pRaidObject, Ret* pRetOUT) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "RezWriteHandleGrabber::RezWriteHandleGrabber(const "
                         "RaidObject * pRaidObject, Ret *pRetOUT)");
  QelAdapter* adapter = owningController(pRaidObject);
  // Here pRetOUT stays untouched, so the null handle is the only sign of this case.
  if (adapter == nullptr) return;
  unsigned int second = 0;
  const unsigned int status = RezOpenAdapter2A(adapter->getAdapterName(), nullptr, QelAdapter::kCallerApiVersion,
                                               REZ_ACC_READ_WRITE, 1, rezPasswordCallback, this, &handle, &second);
  // A missing cluster partner still counts as a successful open, so the handle is kept and later
  // closed.
  if (status == REZ_STS_SUCCESS || status == REZ_STS_CLUSTER_PARTNER_NOT_FOUND) {
    extra = second;
    return;
  }
  // Both out-values are reset whatever the refused open left in them, and the null handle keeps
  // the destructor from closing anything.
  handle = nullptr;
  extra = 0;
  if (pRetOUT != nullptr) {
    QEL_API_ERROR(*pRetOUT, "RezOpenAdapter2A(REZ_ACC_READ_WRITE)", status);
  } else {
    QelErrorPrintf(__FILE__, __LINE__, "RezOpenAdapter2A(REZ_ACC_READ_WRITE), rezStatus=%d", static_cast<int>(status));
  }
}

RezWriteHandleGrabber::~RezWriteHandleGrabber() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "RezWriteHandleGrabber::~RezWriteHandleGrabber()");
  if (handle != nullptr) RezCloseAdapter(handle);
}

STOR_NAMESPACE_END
