// The disk-manager queries of hosts with fault-tolerant and dynamic disks;
// this host has neither, so they answer through its fixed hooks.

#include "rezapi/os/host/FaosOtherOs.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

using namespace STORLIB_NS;

extern "C" {

// Both pointers are tested inside the callback, and a refusal leaves *isFtDisk untouched, so the
// caller must look at the status before reading it. The lambda captures by value, which copies
// only the pointers, so the write still reaches the caller's variable.
REZ_EXPORT unsigned int RezNTCheckFTDiskOnContainer(void* handle, const tag_REZ_CONTAINER* container,
                                                    unsigned int* isFtDisk) {
  return RezRunExport("RezNTCheckFTDiskOnContainer", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr || isFtDisk == nullptr) return REZ_STS_BAD_PARAMETER;
                        *isFtDisk = static_cast<unsigned int>(
                            NTC_lcl_CheckFTDiskOnContainer(ctx, static_cast<int>(container->container)));
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezNTGetByContainer(void* handle, const tag_REZ_CONTAINER* container, unsigned int size,
                                            void* buffer) {
  return RezRunExport("RezNTGetByContainer", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Only container is tested, because it is the only pointer dereferenced
                        // here; size and buffer go to the hook exactly as received.
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        NTC_lcl_GetByContainer(ctx, static_cast<int>(container->container), size, buffer);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezNTCheckDynamicDiskOnContainer(void* handle, const tag_REZ_CONTAINER* container,
                                                         unsigned int* partitionCount, unsigned int* isDynamic,
                                                         unsigned int* spansContainers, unsigned int* hasFileSystem) {
  // The outputs are zeroed before the frame runs, so every failure, including one that never
  // reaches the callback, leaves zeros in them. Null pointers are skipped here and refused later
  // in the callback.
  for (unsigned int* out : {partitionCount, isDynamic, spansContainers, hasFileSystem}) {
    if (out != nullptr) *out = 0;
  }
  return RezRunExport("RezNTCheckDynamicDiskOnContainer", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // All four outputs are required. With a null hasFileSystem, the other
                        // three have already been set to 0 and the call ends in
                        // REZ_STS_BAD_PARAMETER.
                        if (container == nullptr || partitionCount == nullptr || isDynamic == nullptr ||
                            spansContainers == nullptr || hasFileSystem == nullptr) {
                          return REZ_STS_BAD_PARAMETER;
                        }
                        const int ctr = static_cast<int>(container->container);
                        // A container without a dynamic disk is a success, not an error: the zeros
                        // written at the start are already the complete answer. The other three
                        // hooks are asked only once this one has answered non-zero.
                        if (NTV_IsDynamicDiskContainer(ctx, ctr) == 0) return REZ_STS_SUCCESS;
                        *isDynamic = 1;
                        *spansContainers = static_cast<unsigned int>(NTV_DoesCtrDynamicDiskSpanCtrs(ctx, ctr));
                        *hasFileSystem = static_cast<unsigned int>(NTV_DoesCtrDynamicDiskHaveFs(ctx, ctr));
                        *partitionCount = static_cast<unsigned int>(NTV_GetDynamicDiskPartitionCountCtr(ctx, ctr));
                        return REZ_STS_SUCCESS;
                      });
}

}
