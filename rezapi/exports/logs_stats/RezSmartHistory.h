#pragma once
// The controller's SMART history log: the buffer's status, the number of
// modules, the module descriptor, one module's dictionary and the buffer's
// data, of one of two sources (0 or 1; others 31).

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
REZ_EXPORT unsigned int RezGetSmartHistoryBufferStatus(void* handle, unsigned int* version, unsigned int* position,
                                                       unsigned int* bufferSize, unsigned int* dataLength,
                                                       unsigned int* clockFrequency);
REZ_EXPORT unsigned int RezGetSmartHistoryModuleCount(void* handle, int source, unsigned int* count);
REZ_EXPORT unsigned int RezGetSmartHistoryDescriptor(void* handle, int source, unsigned int size,
                                                     unsigned char* out);
REZ_EXPORT unsigned int RezGetSmartHistoryDictionary(void* handle, int source, unsigned int moduleID,
                                                     unsigned int size, unsigned char* out);
// *length becomes the data length available, lowered to bufferSize; that
// many bytes are read into out.
REZ_EXPORT unsigned int RezGetSmartHistoryBufferData(void* handle, unsigned int bufferSize, unsigned int* length,
                                                     unsigned char* out);
}
