/*
 * Builds the framework's exception from a code and a printf-style or ready-made message, and maps
 * codes to the status a client sees.
 */
#include "CIM_Providers/framework/values/CIMException.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

CIM_FWF_NAMESPACE_BEGIN

uint32_t cmpiStatusOfCode(uint32_t code) { return code >= 2 && code <= 18 ? code : 1; }

CIMException::CIMException() : code_(CIM_ERR_FAILED) {}

CIMException::CIMException(uint32_t code, const char* format, ...) : code_(code) {
  if (format == nullptr) return;
  char buffer[kMessageCapacity];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // A failed formatting leaves the message empty; the code is still set.
  if (n < 0) return;
  message_ = buffer;
}

CIMException::CIMException(uint32_t code, std::string message) : code_(code), message_(std::move(message)) {}

CIM_FWF_NAMESPACE_END
