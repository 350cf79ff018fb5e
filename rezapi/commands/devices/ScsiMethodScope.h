#pragma once
// Sets a context's SCSI method word for one call and puts the old one back
// however the call ends.

#include <stdint.h>

#include "rezapi/vocabulary/RezApiContext.h"

STOR_NAMESPACE_BEGIN

// The controller takes the battery's device sub-commands only by method 3.
constexpr uint32_t kBatteryScsiMethod = 3;

class ScsiMethodScope {
 public:
  ScsiMethodScope(REZAPI_CONTEXT* ctx, uint32_t method) : ctx_(ctx), saved_(ctx->scsiMethod) { ctx->scsiMethod = method; }
  ~ScsiMethodScope() { ctx_->scsiMethod = saved_; }
  ScsiMethodScope(const ScsiMethodScope&) = delete;
  ScsiMethodScope& operator=(const ScsiMethodScope&) = delete;

 private:
  REZAPI_CONTEXT* ctx_;
  uint32_t saved_;
};

STOR_NAMESPACE_END
