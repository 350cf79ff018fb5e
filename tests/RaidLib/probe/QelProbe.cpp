/*
 * Answers questions about the qel globals, result record and addresses in plain types. The globals
 * are read and set in place. The calls on the held result share one record in this file, so
 * setHeldRet must run before its code or text means anything; addresses are built afresh for each
 * call.
 */
#include "tests/RaidLib/probe/QelProbe.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/ControllerStatusTexts.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/StorLibGlobals.h"

namespace qelprobe {

namespace {
qel::Ret heldRet;

qel::Addr deviceAddr(unsigned long adapter, unsigned long channel, unsigned long device, unsigned long long chunk) {
  return qel::Addr(adapter, qel::STORID_UNSET, qel::STORID_UNSET, channel, device, chunk, qel::STORID_UNSET,
                   qel::STORID_UNSET);
}
}  // namespace

const void* appNameAddress() { return &qel::pStorLibAppName; }
std::string appName() { return qel::pStorLibAppName; }
int defaultLibType() { return qel::gStorDebugDefaultStorLibType; }
const void* defaultLibTypeAddress() { return &qel::gStorDebugDefaultStorLibType; }
void setDefaultLibType(int type) { qel::gStorDebugDefaultStorLibType = static_cast<qel::EnumStorLibType>(type); }

// The mangled name includes the namespace, so a class of the same name elsewhere gives another
// text.
std::string retTypeName() { return typeid(qel::Ret).name(); }
std::string addr2TypeName() { return typeid(qel::Addr2).name(); }
size_t retSize() { return sizeof(qel::Ret); }
size_t addr2Size() { return sizeof(qel::Addr2); }

void setHeldRet(int code, int apiStatus) {
  // Cleared first, so nothing of an earlier code or status is left in the record.
  heldRet.clear();
  heldRet.setReturn(code);
  heldRet.setAPIReturn(apiStatus);
}
int heldRetCode() { return heldRet.getReturn(); }
std::string heldRetMessage() {
  char buffer[qel::Ret::kErrorMessageSize];
  return heldRet.getErrorMessage(buffer);
}
const void* statusTextAddress(unsigned int status) { return qel::controllerStatusText(status); }

int addrType(unsigned long adapter, unsigned long channel, unsigned long device, unsigned long long chunk) {
  return deviceAddr(adapter, channel, device, chunk).getType();
}
int copiedAddrType(unsigned long adapter, unsigned long channel, unsigned long device, unsigned long long chunk) {
  qel::Addr original = deviceAddr(adapter, channel, device, chunk);
  qel::Addr copy(original);
  return copy.getType();
}

std::string addr2Debug(int libType, unsigned long adapter) {
  qel::Addr2 a;
  a.setStorLibType(static_cast<qel::EnumStorLibType>(libType));
  a.setAdapterID(adapter);
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  a.debug(stream);
  // The stream's text and size are only settled once it is closed; the buffer then belongs to this
  // function, which copies and frees it.
  fclose(stream);
  std::string out(text, size);
  free(text);
  return out;
}

bool startUpRan() { return qel::pStorLibGlobalThreadLocker != nullptr && qel::storDebugInfo[qel::STORLIB_QEL] != nullptr; }

}  // namespace qelprobe
