#pragma once
// The one exception type of the framework: a status code and a message for
// the client. Thrown by value, caught by const reference; deliberately not
// derived from std::exception, so generic handlers do not swallow it.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

// Status codes the providers throw. 2 to 18 are CMPI status numbers that reach
// the client unchanged; the framework's own codes reach it as 1.
enum CIMExceptionCode : uint32_t {
  CIM_ERR_FAILED = 1,
  CIM_ERR_INVALID_NAMESPACE = 3,
  CIM_ERR_INVALID_PARAMETER = 4,
  CIM_ERR_INVALID_CLASS = 5,
  CIM_ERR_NOT_FOUND = 6,
  CIM_ERR_NOT_SUPPORTED = 7,
  CIM_ERR_TYPE_MISMATCH = 13,
  CIM_ERR_METHOD_NOT_FOUND = 17,
  CIM_ERR_KEY_NOT_PROPER = 20,
  CIM_ERR_ADAPTER_FAILURE = 24,
};

// The status a CMPI client sees for a code: 2 to 18 unchanged, anything else 1.
uint32_t cmpiStatusOfCode(uint32_t code);

class CIMException {
 public:
  // Messages are formatted into this many bytes, the terminator included.
  static constexpr size_t kMessageCapacity = 1024;

  CIMException();
  // Formats the message printf-style, cut at kMessageCapacity - 1 characters.
  CIMException(uint32_t code, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Keeps the message as given, without formatting.
  CIMException(uint32_t code, std::string message);

  uint32_t getErrCode() const { return code_; }
  std::string getErrMessage() const { return message_; }

 private:
  uint32_t code_;
  std::string message_;
};

CIM_FWF_NAMESPACE_END
