// The monitor log of a controller that keeps a SMART history buffer: the
// buffer's records rendered with the controller's message dictionary into a
// CSV file and a text file, and a "ControllerLog" element naming both.

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryDictionary.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryRows.h"
#include "RaidModel/Implementation/Qel/Logs/QelLogFiles.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/exports/logs_stats/RezSmartHistory.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kMonitorLogType = 8;
// Each failure stage passes its own number to the error macros, so the stages can be told apart in
// the result.
constexpr unsigned int kNoModules = 680;
constexpr unsigned int kNoDictionary = 681;
constexpr unsigned int kDictionaryFailed = 682;
constexpr unsigned int kDataFailed = 684;
// Buffers sized by the controller's figures stop here: more than this is
// taken as a failed allocation.
constexpr uint64_t kLargestHistoryBuffer = 64u * 1024 * 1024;
constexpr const char* kNoDataText = "Could not retrieve smart history log data from firmware";

// Empties the process-wide dictionary when the request ends, on every path.
struct DictionaryRelease {
  ~DictionaryRelease() {
    // The Use gives null once the library is ending, hence the test before clearing.
    const StorLibKept<QelHistoryDictionary>::Use dictionary(qelDictionary);
    if (dictionary.get() != nullptr) dictionary.get()->clear();
  }
};

// Gives bytes zeroed bytes; false when that is beyond the largest buffer or
// cannot be had.
bool assigned(std::vector<unsigned char>& bytes, uint64_t size) {
  // Tested in 64 bits before the cast and the allocation, so an oversized figure from the
  // controller is neither cut short nor requested.
  if (size > kLargestHistoryBuffer) return false;
  try {
    bytes.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// One of the controller's monitor-log files, replaced by text; a file that
// cannot be written is traced and skipped.
void writeMonitorFile(unsigned long controllerID, const char* suffix, const std::string& text, const char* failure) {
  if (!qelWriteFileReplacing(qelMonitorLogFileName(controllerID, suffix), text)) QelTracePrintf("%s", failure);
}

}  // namespace

// Works in a fixed order: buffer status, dictionary for the reported version, buffer data, the two
// files, then the element that names them. The status call supplies the version, the buffer size
// and the clock frequency that the later steps depend on.
Ret QelAdapter::getSmartHistoryLog(VStream* stream, unsigned long* size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getSmartHistoryLog()");
  Ret ret(RETURN_SUCCESS);
  // Held until return, because the dictionary is shared by the whole process and is filled, read
  // and cleared within one request.
  std::lock_guard<std::mutex> oneRequest(qelHistoryLogMutex);
  const unsigned long startTime = static_cast<unsigned long>(clockNow());
  // The frequency is a member that both print methods read later; resetting it keeps an earlier
  // request's value from being mistaken for this one's.
  systemClockFrequency = 0;
  unsigned int version = 0, position = 0, bufferSize = 0, dataLength = 0;
  const unsigned int status =
      RezGetSmartHistoryBufferStatus(hAdapter, &version, &position, &bufferSize, &dataLength, &systemClockFrequency);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetSmartHistoryBufferStatus()", status)) return ret;

  // Declared after the lock and so destroyed before it: the dictionary is cleared while this
  // request still holds the mutex.
  DictionaryRelease release;
  if (getQELHistoryLogDictionary(version).getReturn() != RETURN_SUCCESS) {
    QelTracePrintf("getQELHistoryLogDictionary(): FAILED");
    // A separate Ret takes the first error and is then dropped, so the caller receives
    // kDictionaryFailed and not kNoDictionary.
    Ret dictionary(RETURN_SUCCESS);
    QEL_API_ERROR(dictionary, "Could not retrieve any dictionary from firmware", kNoDictionary);
    QEL_API_ERROR(ret, kNoDataText, kDictionaryFailed);
    return ret;
  }
  std::unique_ptr<unsigned char[]> data;
  // An oversized figure leaves data null and is reported as a failed allocation just below. A size
  // of 0 still allocates one byte, and the trailing () zeroes the buffer.
  if (bufferSize <= kLargestHistoryBuffer) data.reset(new (std::nothrow) unsigned char[bufferSize == 0 ? 1 : bufferSize]());
  if (data == nullptr) {
    QEL_RESOURCE_ERROR(ret, "Could not allocate memory to smartHistoryBufferData");
    return ret;
  }
  unsigned int length = 0;
  const unsigned int read = RezGetSmartHistoryBufferData(hAdapter, bufferSize, &length, data.get());
  if (read != REZ_STS_SUCCESS) {
    QelTracePrintf("RezGetSmartHistoryBufferData Failed: %d", read);
    QEL_API_ERROR(ret, kNoDataText, kDataFailed);
    return ret;
  }
  // Keeps the renderers inside the allocation: with a buffer of 4096 bytes and a reported length
  // of 5000, they are given 4096.
  if (length > bufferSize) length = bufferSize;
  char* bytes = reinterpret_cast<char*>(data.get());
  printSmartHistoryDataCSV(stream, version, bytes, length);
  printSmartHistoryDataText(stream, version, bytes, length);

  const unsigned long id = getAddr2().getAdapterID();
  char* element = nullptr;
  XMLWriter writer(&element);
  writer.writeRawString(controllerLogStartTag(kMonitorLogType, startTime).c_str());
  // The suffixes must match those in the two print methods, or the element would name files that
  // were not written. The names are given even when writing a file failed, since that is only
  // traced.
  writer.writeString("csvFileName", qelMonitorLogFileName(id, "Monitor_log.csv").c_str());
  writer.writeString("textFileName", qelMonitorLogFileName(id, "Monitor_log.txt").c_str());
  if (!qelPutEmptyElementForced(*stream, element != nullptr ? element : "", size)) {
    QEL_OUTPUT_OVERFLOW(ret, "getSmartHistoryLog(): vs");
  }
  return ret;
}

// Loads the dictionary in two passes over the modules. The descriptor table is read first and its
// message counts are summed to size one block of entries; then each module is fetched and placed
// in that block. A failure up to the sizing is returned as an error, while a module that cannot be
// loaded is traced and skipped.
Ret QelAdapter::getQELHistoryLogDictionary(unsigned int version) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getQELHistoryLogDictionary");
  Ret ret(RETURN_SUCCESS);
  unsigned int count = 0;
  const unsigned int status = RezGetSmartHistoryModuleCount(hAdapter, 0, &count);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetSmartHistoryModuleCount() for QEL", status)) return ret;
  if (count == 0) {
    QEL_API_ERROR(ret, "RezGetSmartHistoryModuleCount() for QEL", kNoModules);
    return ret;
  }
  // Only version 1 loads a dictionary here; other versions report success and leave the shared one
  // untouched.
  if (version != 1) return ret;

  const StorLibKept<QelHistoryDictionary>::Use use(qelDictionary);
  if (use.get() == nullptr) {
    QEL_BUSY(ret, "the library is ending");
    return ret;
  }
  QelHistoryDictionary& dictionary = *use.get();
  dictionary.clear();
  // Multiplied in 64 bits so that a large module count cannot wrap. Once assigned() has accepted
  // the size, the casts to unsigned int below lose nothing.
  const uint64_t descriptorSize = uint64_t(count) * kQelDescriptorEntrySize;
  if (!assigned(dictionary.descriptor, descriptorSize)) {
    QEL_RESOURCE_ERROR(ret, "Could not allocate memory to qelDictionaryDescriptor");
    return ret;
  }
  const unsigned int described = RezGetSmartHistoryDescriptor(hAdapter, 0, static_cast<unsigned int>(descriptorSize),
                                                              dictionary.descriptor.data());
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetSmartHistoryDescriptor() for QEL", described)) return ret;

  uint64_t messages = 0;
  for (uint32_t i = 0; i < count; ++i) messages += dictionary.descriptorMessages(i);
  if (!assigned(dictionary.entries, messages * kQelDictionaryEntrySize)) {
    QEL_RESOURCE_ERROR(ret, "Could not allocate memory to qelDictionary");
    return ret;
  }
  size_t offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = dictionary.descriptorModuleID(i);
    const size_t moduleSize = size_t(dictionary.descriptorMessages(i)) * kQelDictionaryEntrySize;
    // Each module is read into a buffer of its own first, so a failed read leaves the shared
    // entries untouched. An empty module still gets one byte.
    std::unique_ptr<unsigned char[]> module(new (std::nothrow) unsigned char[moduleSize == 0 ? 1 : moduleSize]());
    if (module == nullptr) {
      QelTracePrintf("Could not allocate memory to qelModuleData for qelModuleID: %d", id);
      // The offset stays where it is, so the next module takes this place and the entries are
      // packed without a gap.
      continue;
    }
    const unsigned int read =
        RezGetSmartHistoryDictionary(hAdapter, 0, id, static_cast<unsigned int>(moduleSize), module.get());
    if (read != REZ_STS_SUCCESS) {
      QelTracePrintf("RezGetSmartHistoryDictionary Failed: %d for QEL Module ID: %d", read, id);
      continue;
    }
    if (!dictionary.addModule(id, offset, module.get(), dictionary.descriptorMessages(i))) {
      QelTracePrintf("QEL module ID: %d already exists in the map", id);
    }
    // Advances after a refused duplicate as well. The block was sized by the sum over all
    // descriptors, so later modules still fit: counts of 10 and 20 messages put the second module
    // 10 entries in and end at 30.
    offset += moduleSize;
  }
  return ret;
}

// The text goes to the monitor log file and the stream is not used. getSmartHistoryLog must have
// loaded the dictionary and set systemClockFrequency beforehand.
void QelAdapter::printSmartHistoryDataCSV(VStream*, unsigned int version, char* data, unsigned int length) {
  const StorLibKept<QelHistoryDictionary>::Use dictionary(qelDictionary);
  // The Use stays alive through the rendering below; with no dictionary to be had, no file is
  // written.
  if (dictionary.get() == nullptr) return;
  writeMonitorFile(getAddr2().getAdapterID(), "Monitor_log.csv",
                   qelHistoryCsv(*dictionary.get(), version, reinterpret_cast<const unsigned char*>(data), length,
                                 systemClockFrequency),
                   "Could not open the file handle to the monitor log csv file to write the header");
}

void QelAdapter::printSmartHistoryDataText(VStream*, unsigned int version, char* data, unsigned int length) {
  const StorLibKept<QelHistoryDictionary>::Use dictionary(qelDictionary);
  if (dictionary.get() == nullptr) return;
  writeMonitorFile(getAddr2().getAdapterID(), "Monitor_log.txt",
                   qelHistoryText(*dictionary.get(), version, reinterpret_cast<const unsigned char*>(data), length,
                                  systemClockFrequency),
                   "Could not open the file handle to the monitor log text file");
}

STOR_NAMESPACE_END
