/*
 * Ties heap arrays for controller calls to the lifetime of a local object: the constructor
 * allocates and the destructor frees. Allocation uses the non-throwing form of new so that a
 * failure can be logged first. Two holders then throw a return code, while the third stays usable
 * as an object with a null array.
 */
#include "RaidModel/Implementation/Qel/Common/QelHolders.h"

#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

RezContainerInfoGrabber::RezContainerInfoGrabber() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "RezContainerInfoGrabber::RezContainerInfoGrabber()");
  // The empty parentheses zero the buffer; without them its bytes would be indeterminate.
  auto* bytes = new (std::nothrow) unsigned char[kSize]();
  if (bytes == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__,
                   "*** Resource Error: pContainerInfoExtnd = "
                   "(REZ_CONTAINER_INFO_EXTND *) new "
                   "char[REZ_MAX_CONTAINER_INFO_EXTND_SIZE]; ***");
    // The destructor does not run for a constructor that throws, which leaks nothing because no
    // buffer was obtained.
    throw RETURN_RESOURCE;
  }
  pContainerInfoExtnd = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(bytes);
}

RezContainerInfoGrabber::~RezContainerInfoGrabber() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "RezContainerInfoGrabber::~RezContainerInfoGrabber()");
  // The buffer was allocated as unsigned char, so it must be converted back to that type before
  // delete[].
  delete[] reinterpret_cast<unsigned char*>(pContainerInfoExtnd);
  pContainerInfoExtnd = nullptr;
}

RezStorageDeviceArrayGrabber::RezStorageDeviceArrayGrabber(unsigned long countIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "RezStorageDeviceArrayGrabber::"
                         "RezStorageDeviceArrayGrabber(unsigned long countIN)");
  pStorageDevice = new (std::nothrow) REZ_STORAGE_DEVICE[countIN]();
  if (pStorageDevice == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__,
                   "*** Resource Error: pStorageDevice = new "
                   "REZ_STORAGE_DEVICE[countIN]; ***");
    throw RETURN_RESOURCE;
  }
  // The count is set only after the allocation succeeded, so a non-zero count always comes with an
  // array.
  count = countIN;
}

RezStorageDeviceArrayGrabber::~RezStorageDeviceArrayGrabber() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "RezStorageDeviceArrayGrabber::~RezStorageDeviceArrayGrabber()");
  delete[] pStorageDevice;
  pStorageDevice = nullptr;
  count = 0;
}

RezStorageDeviceSpaceGrabber::RezStorageDeviceSpaceGrabber(unsigned long numItemsIN) : count(numItemsIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "RezStorageDeviceSpaceGrabber::RezStorageDeviceSpaceGrabber(unsigned "
                         "long numItemsIN)");
  pStorageDeviceSpace = new (std::nothrow) REZ_STORAGE_DEVICE_SPACE[numItemsIN];
  // Nothing is thrown here, so users must test the pointer and cannot rely on count, which is
  // already set.
  if (pStorageDeviceSpace == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__,
                   "*** Resource Error: pStorageDeviceSpace = new "
                   "REZ_STORAGE_DEVICE_SPACE[numItems]; ***");
  }
}

RezStorageDeviceSpaceGrabber::~RezStorageDeviceSpaceGrabber() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "RezStorageDeviceSpaceGrabber::~RezStorageDeviceSpaceGrabber()");
  // Deleting a null array is harmless, so a failed allocation needs no separate case.
  delete[] pStorageDeviceSpace;
  pStorageDeviceSpace = nullptr;
}

STOR_NAMESPACE_END
