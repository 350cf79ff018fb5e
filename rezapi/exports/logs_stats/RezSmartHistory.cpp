/*
 * Serves the SMART history exports by turning each call into container commands for either the
 * buffer or one of its tables. The table exports first map their source to a selector, which picks
 * the table for that source; the status and data exports take no source. The request word is
 * passed by address in several commands and comes back holding the answer, so it must be set anew
 * for each command. Reading the data first reads the status, because the available length comes
 * from there.
 */
#include "rezapi/exports/logs_stats/RezSmartHistory.h"

#include "rezapi/commands/devices/CtSmartHistory.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"

using namespace STORLIB_NS;

namespace {

// The table selector of a source, or false for a source other than 0 and 1.
bool selectorOf(int source, unsigned int table, unsigned int& selector) {
  if (source != 0 && source != 1) return false;
  // Source 0 uses the table number as it is and source 1 adds a fixed offset to it. For another
  // source the selector is left as it was.
  selector = table + (source == 1 ? static_cast<unsigned int>(SMART_HISTORY_SOURCE1_OFFSET) : 0u);
  return true;
}

// Starts with the request code in answer, so a fresh object is ready to be sent; the remaining
// fields are 0 until the status command fills them.
struct HistoryStatus {
  unsigned int answer = SMART_HISTORY_REQUEST_STATUS;
  unsigned int version = 0, position = 0, bufferSize = 0, dataLength = 0, clock = 0;
};

// The object must be newly made for each call, since the answer replaces the request code in the
// same field. The other fields count only when this returns true.
bool readStatus(REZAPI_CONTEXT* ctx, HistoryStatus& s) {
  CT_GetSmartLogStatus(ctx, &s.answer, &s.version, &s.position, &s.bufferSize, &s.dataLength, &s.clock,
                       CT_SMART_HISTORY);
  return s.answer == SMART_HISTORY_ANSWER_SUCCESS;
}

// Lets a caller pass null for values it does not want.
void put(unsigned int* target, unsigned int value) {
  if (target != nullptr) *target = value;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetSmartHistoryBufferStatus(void* handle, unsigned int* version, unsigned int* position,
                                                       unsigned int* bufferSize, unsigned int* dataLength,
                                                       unsigned int* clockFrequency) {
  return RezRunExport("RezGetSmartHistoryBufferStatus", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        HistoryStatus s;
                        // Returning here leaves the caller's variables untouched, so they change
                        // only after a successful answer.
                        if (!readStatus(ctx, s)) return REZ_STS_GENERAL_FAILURE;
                        put(version, s.version);
                        put(position, s.position);
                        put(bufferSize, s.bufferSize);
                        put(dataLength, s.dataLength);
                        put(clockFrequency, s.clock);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezGetSmartHistoryModuleCount(void* handle, int source, unsigned int* count) {
  return RezRunExport("RezGetSmartHistoryModuleCount", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        unsigned int selector = 0;
                        // An unknown source ends the call before any command goes to the
                        // controller.
                        if (!selectorOf(source, SMART_HISTORY_SELECT_MODULE_COUNT, selector)) {
                          return REZ_STS_NOT_SUPPORTED;
                        }
                        unsigned int request = SMART_HISTORY_REQUEST_TABLE;
                        unsigned int modules = 0;
                        CT_GetSmartLogModuleCount(ctx, &request, &selector, &modules, CT_SMART_HISTORY);
                        // The request word now holds the answer, and the module count is handed
                        // out only if that answer is success.
                        if (request != SMART_HISTORY_ANSWER_SUCCESS) return REZ_STS_GENERAL_FAILURE;
                        put(count, modules);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezGetSmartHistoryDescriptor(void* handle, int source, unsigned int size,
                                                     unsigned char* out) {
  return RezRunExport("RezGetSmartHistoryDescriptor", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        unsigned int selector = 0;
                        if (!selectorOf(source, SMART_HISTORY_SELECT_DESCRIPTOR, selector)) {
                          return REZ_STS_NOT_SUPPORTED;
                        }
                        // A null buffer is accepted only together with a size of 0.
                        if (out == nullptr && size != 0) return REZ_STS_BAD_PARAMETER;
                        unsigned int request = SMART_HISTORY_REQUEST_TABLE;
                        // The result of this call is returned directly as the export's status.
                        return CT_GetSmartHistoryLogDescriptor(ctx, &request, &selector, size, out, CT_SMART_HISTORY);
                      });
}

REZ_EXPORT unsigned int RezGetSmartHistoryDictionary(void* handle, int source, unsigned int moduleID,
                                                     unsigned int size, unsigned char* out) {
  return RezRunExport("RezGetSmartHistoryDictionary", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        unsigned int selector = 0;
                        if (!selectorOf(source, SMART_HISTORY_SELECT_DICTIONARY, selector)) {
                          return REZ_STS_NOT_SUPPORTED;
                        }
                        if (out == nullptr && size != 0) return REZ_STS_BAD_PARAMETER;
                        // The request code goes in by value here, together with the selector and
                        // the module whose dictionary is wanted.
                        return CT_ReadSmartHistoryChunks(ctx, SMART_HISTORY_REQUEST_TABLE, selector, moduleID, size,
                                                         out);
                      });
}

REZ_EXPORT unsigned int RezGetSmartHistoryBufferData(void* handle, unsigned int bufferSize, unsigned int* length,
                                                     unsigned char* out) {
  return RezRunExport("RezGetSmartHistoryBufferData", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The length pointer is required, unlike the optional outputs of the
                        // status export, because it carries the byte count of the read.
                        if (length == nullptr) return REZ_STS_BAD_PARAMETER;
                        HistoryStatus s;
                        if (!readStatus(ctx, s)) return REZ_STS_GENERAL_FAILURE;
                        *length = s.dataLength < bufferSize ? s.dataLength : bufferSize;
                        // Tested before out, so a null buffer is fine when there is nothing to
                        // read. With 5000 bytes available and a bufferSize of 4096 the length is
                        // 4096; with a bufferSize of 0 it is 0 and the call succeeds.
                        if (*length == 0) return REZ_STS_SUCCESS;
                        // The length has already been stored at this point, so the caller sees it
                        // even though the call is refused.
                        if (out == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Selector and module are 0, as this read concerns the buffer and not a
                        // table.
                        return CT_ReadSmartHistoryChunks(ctx, SMART_HISTORY_REQUEST_DATA, 0, 0, *length, out);
                      });
}

}  // extern "C"
