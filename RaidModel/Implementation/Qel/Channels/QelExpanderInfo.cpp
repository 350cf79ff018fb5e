// The expander record of the controller's expander list.

#include "RaidModel/Implementation/Qel/Channels/QelExpanderInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RaidLib/Util/ByteRecord.h"

STOR_NAMESPACE_BEGIN

namespace {

// Copies length response bytes from offset, as far as the response holds them.
void copyResponse(unsigned char* to, const Buffer& response, size_t offset, size_t length) {
  // An offset at or past the end copies nothing, which also keeps the unsigned subtraction below
  // from wrapping. With a 30-byte response, the 16-byte product text at 20 gets min(16, 10) = 10
  // bytes, and the revision at 36 is skipped.
  if (response.CPtr() == nullptr || response.Size() <= offset) return;
  memcpy(to, response.CPtr() + offset, std::min<size_t>(length, response.Size() - offset));
}

}  // namespace

_Expander_Info* makeExpanderInfo(uint32_t bus, uint32_t target, const unsigned char* sasAddress,
                                 const Buffer& response) {
  void* block = ::operator new(sizeof(_Expander_Info), std::nothrow);
  if (block == nullptr) return nullptr;
  auto* record = static_cast<_Expander_Info*>(block);
  // Clearing first supplies the zero byte after each text: the vendor fills bytes 21 to 28, and 29
  // stays zero.
  memset(record->bytes, 0, sizeof record->bytes);
  setRecordU32(record->bytes, EXP_TARGET, target);
  setRecordU32(record->bytes, EXP_BUS, bus);
  setRecordU32(record->bytes, EXP_TARGET_AGAIN, target);
  // sasAddress must point to at least 8 readable bytes; it is not checked.
  memcpy(record->bytes + EXP_SAS_ADDRESS, sasAddress, 8);
  copyResponse(record->bytes + EXP_VENDOR, response, 12, 8);
  copyResponse(record->bytes + EXP_PRODUCT, response, 20, 16);
  copyResponse(record->bytes + EXP_REVISION, response, 36, 4);
  return record;
}

STOR_NAMESPACE_END
