/*
 * Collects a controller's logs and drive statistics into memory the caller supplies or takes over,
 * through the gateway's storage library. Fetching and clearing a controller log are single calls
 * made through runLibraryCall. The SMART read makes two calls and splices the second text into the
 * first, before its closing tag, so the first must have succeeded and ended as expected. The
 * internal-log read has no Ret to hand back; it takes the guard and turns exceptions into codes
 * itself, and moves each finished log's memory to the caller.
 */
#include "CIM_Providers/access/wrappers/LogWrappers.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;
using STORLIB_NS::StorLibPlugin;

namespace {

constexpr unsigned long kSasScratchBytes = 0x600000;
constexpr unsigned int kUnsetDevice = 0x7fffffff;
constexpr char kSmartClose[] = "</SmartStats>";
// The library's SMART text must end in exactly this form, newline included; the merged text ends
// in kSmartClose, without the newline.
constexpr char kSmartCloseLine[] = "</SmartStats>\n";
constexpr char kSasRoot[] = "SASSmartStats";
constexpr size_t kLogNameBytes = 16;

// A text the library wrote: up to its first NUL, never past what it reported
// nor past the buffer.
size_t boundedLength(const char* buffer, unsigned long reported, unsigned long capacity) {
  return strnlen(buffer, reported < capacity ? reported : capacity);
}

// The SAS drives' entries: the text between the SASSmartStats start tag and
// its end tag. False when either tag is missing.
bool sasEntries(const std::string& text, std::string& entries) {
  // In "\n<SASSmartStats><A/></SASSmartStats>" root is 2, open 1, close 15 and end 20, which gives
  // "\n<A/>": text before the start tag is kept, text after the end tag is dropped.
  const size_t root = text.find(kSasRoot);
  if (root == std::string::npos) return false;
  const size_t open = text.rfind('<', root);
  const size_t close = text.find('>');
  // close is the first '>' of the whole text, so a complete tag ahead of the root gives close <
  // root and the text is refused.
  if (open == std::string::npos || close == std::string::npos || close < root) return false;
  const size_t next = text.find(kSasRoot, close + 1);
  if (next == std::string::npos) return false;
  const size_t end = text.rfind("</", next);
  if (end == std::string::npos || end <= close) return false;
  entries = text.substr(0, open) + text.substr(close + 1, end - close - 1);
  return true;
}

// A log name from the controller as part of a file name.
std::string fileNamePart(const char* raw) {
  std::string name(raw, strnlen(raw, kLogNameBytes));
  for (char& c : name) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20 and be replaced; as
    // unsigned values they pass through. "a/b\n" becomes "a_b_".
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7f) c = '_';
  }
  return name;
}

}  // namespace

unsigned int RezifGetControllerLog(unsigned short adapter, STORLIB_NS::EnumLogTypeRequest type, char* xmlBuffer,
                                   unsigned long& xmlSize, char* csvBuffer, unsigned long& csvSize, Ret& ret) {
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  return runLibraryCall("RezifGetControllerLog", ret, [&](StorLibPlugin& library) {
    return library.getControllerLog(address, type, xmlBuffer, xmlSize, csvBuffer, csvSize, false);
  });
}

unsigned int rezifClearControllerLog(unsigned short adapter, STORLIB_NS::EnumLogTypeRequest type, Ret& ret) {
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  return runLibraryCall("rezifClearControllerLog", ret, [&](StorLibPlugin& library) {
    return library.clearControllerLog(address, type, kUnsetDevice, kUnsetDevice,
                                      static_cast<STORLIB_NS::EnumDeviceLogErrorCounter>(0));
  });
}

unsigned int RezifGetSmartStats(unsigned short adapter, char* buffer, unsigned long& size, Ret& ret) {
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  // Kept apart because size is the caller's variable and is written only on success, with the
  // merged length.
  const unsigned long capacity = size;
  return runWrapper("RezifGetSmartStats", [&](StorLibPlugin& library) -> unsigned int {
    if (buffer == nullptr || capacity == 0) return REZIF_INVALID_PARAM;
    unsigned long reported = capacity;
    ret = library.getSmartStats(address, buffer, reported);
    if (ret.getReturn() != 0) return REZIF_FW_FAILURE;
    size_t length = boundedLength(buffer, reported, capacity);
    const size_t tail = sizeof kSmartCloseLine - 1;
    // The length test comes first, so that the compare cannot start before the buffer.
    if (length < tail || memcmp(buffer + length - tail, kSmartCloseLine, tail) != 0) return REZIF_UNKNOWN_ERROR;
    length -= tail;
    buffer[length] = '\0';

    // Six MiB is too much to put on a stack; the vector frees it on each way out, exceptions
    // included.
    std::vector<char> scratch(kSasScratchBytes, '\0');
    unsigned long sasSize = kSasScratchBytes;
    ret = gatewayLibrary()->getSASSmartStats(address, scratch.data(), sasSize);
    if (ret.getReturn() != 0) return REZIF_FW_FAILURE;
    std::string entries;
    if (!sasEntries(std::string(scratch.data(), boundedLength(scratch.data(), sasSize, kSasScratchBytes)), entries))
      return REZIF_UNKNOWN_ERROR;
    // Added before the size check so that the closing tag is counted too: with a capacity of 1000
    // and 900 bytes kept, 99 bytes fit beside the terminator and 100 are refused.
    entries += kSmartClose;
    // The merged text and its terminator stay within the caller's buffer.
    if (entries.size() + 1 > capacity - length) return REZIF_FW_FAILURE;
    memcpy(buffer + length, entries.data(), entries.size());
    length += entries.size();
    buffer[length] = '\0';
    size = length;
    return REZIF_SUCCESS;
  });
}

unsigned int RezifGetControllerBaseCodeLogs(unsigned short adapter, unsigned short& count, QelBaseCodeLogInfo* logs) {
  // Zeroed before anything can fail, so an early return never leaves the caller's old count
  // standing.
  count = 0;
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  try {
    // Lives until the try block is left, so it spans the tree lookup and all the log reads.
    StorlibGuardLock guard;
    StorLibPlugin* library = gatewayLibrary();
    STORLIB_NS::Adapter* controller = controllerOnTree(library, adapter);
    if (controller == nullptr) return REZIF_SUCCESS;
    if (controller->getFeature(STORLIB_NS::featControllerLogExtract) != 1) {
      KyvLogMsg(KYV_LOG_DEBUG, "RezifGetControllerBaseCodeLogs Getting Internal logs NOT supported ");
      return REZIF_FAIL;
    }
    for (unsigned short i = 0; i < kMostInternalLogs; ++i) {
      // The nothrow form gives null instead of throwing, so running out of memory here returns
      // REZIF_FAIL and not the catch-all's REZIF_UNKNOWN_ERROR. Each pass needs a new block
      // because the previous one now belongs to logs[i - 1].
      std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[kInternalLogBytes]);
      if (data == nullptr) {
        KyvLogMsg(KYV_LOG_DEBUG, "RezifGetControllerBaseCodeLogs: Unable to allocate xmlBuffer ");
        return REZIF_FAIL;
      }
      std::unique_ptr<char[]> name(new (std::nothrow) char[kInternalLogNameBytes]);
      if (name == nullptr) return REZIF_FAIL;
      int logSize = 0;
      int logType = 0;
      // One byte more than the name's limit and zeroed on each pass, so a 16-byte name still ends
      // in NUL and no earlier name shows through.
      char rawName[kLogNameBytes + 1] = {0};
      // No more logs: a refused read, an empty one or one larger than its room.
      if (!(library->getControllerInternalLogInfo(address, i, &logSize, &logType, rawName, data.get(),
                                                  kInternalLogBytes) == Ret()) ||
          logSize <= 0 || static_cast<uint32_t>(logSize) > kInternalLogBytes)
        return REZIF_SUCCESS;
      // A refusal here also ends the collection with success; the slot is filled only below, so
      // the count covers just the logs before it.
      if (!(library->getControllerInternalLogData(address, i, data.get(), kInternalLogBytes) == Ret()))
        return REZIF_SUCCESS;
      const char* extension = logType == 0 ? ".bin" : logType == 1 ? ".txt" : "";
      // Adapter 0 reads as "Controller 1". The longest result is 37 characters, well within
      // kInternalLogNameBytes.
      snprintf(name.get(), kInternalLogNameBytes, "Controller %d %s%s", adapter + 1, fileNamePart(rawName).c_str(),
               extension);
      logs[i].logFileName = std::move(name);
      logs[i].logFileSize = logSize;
      logs[i].logFileBuffer = std::move(data);
      // Raised only once all three fields are set, so an exception on a later pass leaves a count
      // of complete entries.
      ++count;
    }
    return REZIF_SUCCESS;
  } catch (_REZIF_Return code) {
    return code;
  } catch (...) {
    return REZIF_UNKNOWN_ERROR;
  }
}

ACCESS_NAMESPACE_END
