/*
 * Writes a result code to the error log as text, using the numeric code as index into a table of
 * names.
 */
#include "CIM_Providers/access/results/RezifReturn.h"

#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The names that the log shows, codes 0 to 20; the later codes have none.
const char* const kRezifNames[] = {
    "REZIF_SUCCESS",
    "REZIF_NOT_IMPL",
    "REZIF_NOT_ALLOWED",
    "REZIF_FAIL",
    "REZIF_INVALID_PARAM",
    "REZIF_NO_MEMORY",
    "REZIF_FW_FAILURE",
    "REZ_SYSTEM_FAILURE",
    "REZIF_UNKNOWN_ERROR",
    "REZIF_NO_CONTROLLER",
    "REZIF_INVALID_OBJECT_REF",
    "REZIF_NOT_SUPPORTED",
    "REZIF_CACHE_ACCESS_FAILED",
    "REZIF_CACHE_OBJECT_NOT_FOUND",
    "REZIF_CACHE_KEY_NOT_UNIQUE",
    "REZIF_SCSI_GEN_FAIL",
    "REZIF_SCSI_MORE_INFO",
    "REZIF_OP_INVALID",
    "REZIF_DEVICE_NOT_FOUND",
    "REZIF_ADAP_OPEN_FAILED",
    "REZIF_VSTREAM_NULL_BUFFER",
};
// Catches a name added or dropped, 21 names standing for codes 0 to 20. It cannot notice two names
// in the wrong order, which would log the wrong text.
static_assert(sizeof(kRezifNames) / sizeof(kRezifNames[0]) == REZIF_VSTREAM_NULL_BUFFER + 1,
              "one name per code up to REZIF_VSTREAM_NULL_BUFFER");

}  // namespace

void logRezifError(_REZIF_Return& code) {
  const uint32_t value = code;
  // Keeps the index inside the table: 20 is the last code looked up, 21 already takes the fallback
  // text. The value is unsigned, so no lower bound is needed.
  const bool named = value <= REZIF_VSTREAM_NULL_BUFFER;
  KyvLogMsg(KYV_LOG_ERROR, "%s", named ? kRezifNames[value] : "REZIF_UNLISTED_ERROR");
}

ACCESS_NAMESPACE_END
