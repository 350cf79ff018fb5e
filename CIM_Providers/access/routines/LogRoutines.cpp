/*
 * Fetches controller logs as text, clears a log, and collects the internal log files as Base64.
 * The text path reads the controller and log type, lets the library fill large heap buffers and
 * copies them into out arguments with their reported sizes. The internal log path instead receives
 * an array of entries that own their name and data, and turns it into three parallel arrays. Out
 * arrays are added only once each file has been converted.
 */
#include "CIM_Providers/access/routines/LogRoutines.h"

#include <cstring>
#include <string>
#include <vector>

#include "CIM_Providers/access/routines/OutArguments.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/wrappers/LogWrappers.h"
#include "CIM_Providers/framework/values/Base64.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Capacities offered to the library: 3 MiB each for the XML and CSV texts, 6 MiB for the SMART
// statistics.
constexpr unsigned long kLogTextBytes = 0x300000;
constexpr unsigned long kSmartTextBytes = 0x600000;
constexpr uint16_t kSmartStatistics = 11;
constexpr size_t kBaseCodeLogEntries = 10;

std::string textOf(const std::vector<char>& buffer, unsigned long reported) {
  // The smaller of the reported size and the buffer size bounds the search for the NUL, so an
  // oversized report cannot lead past the buffer. With "abc" and a NUL in the buffer and 10
  // reported, the result is "abc".
  const size_t bound = reported < buffer.size() ? reported : buffer.size();
  return std::string(buffer.data(), strnlen(buffer.data(), bound));
}

void addText(CIMMethodParam& out, const char* name, const char* sizeName, const std::vector<char>& buffer,
             unsigned long reported) {
  addOutArgument(out, name, PDT_STRING, textOf(buffer, reported));
  // The size is the library's figure, not the length of the text just added, so the two can differ
  // when a NUL comes early or the report exceeds the buffer.
  addOutArgument(out, sizeName, PDT_UINT32, static_cast<uint32_t>(reported));
}

void addStatus(CIMMethodParam& out, const STORLIB_NS::Ret& ret) {
  addOutArgument(out, "RezStat", PDT_UINT32, static_cast<uint32_t>(ret.getAPIReturn()));
}

// The controller (only one the caller named, when `namedOnly`) and "LogType".
_REZIF_Return readLogTarget(const CIMObjectPath& path, const CIMMethodParam& in, bool namedOnly,
                            uint16_t& controller, uint16_t& type) {
  // A request that changes the controller must pass namedOnly as true; reads may use the reader
  // that can fall back to controller zero. The key is judged before the log type.
  const _REZIF_Return key = namedOnly ? readControllerKey(path, controller) : readControllerKeyOrZero(path, controller);
  if (key != REZIF_SUCCESS) return key;
  return requireArgument(readUint16Argument, in, "LogType", "Log Type", type);
}

_REZIF_Return readLogs(uint16_t controller, uint16_t type, CIMMethodParam& out) {
  STORLIB_NS::Ret ret;
  std::vector<char> xml(kLogTextBytes, '\0');
  // Each size variable goes into the call holding the buffer's capacity and is taken afterwards as
  // the size reported, so it has to be set afresh before a call.
  unsigned long xmlSize = xml.size();
  // The SMART statistics come from a library call of their own and as XML only, so this branch
  // adds no CSV arguments.
  if (type == kSmartStatistics) {
    std::vector<char> smart(kSmartTextBytes, '\0');
    unsigned long smartSize = smart.size();
    const unsigned int result = RezifGetSmartStats(controller, smart.data(), smartSize, ret);
    if (result != REZIF_SUCCESS) return static_cast<_REZIF_Return>(result);
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog Adding xml strings");
    addText(out, "LogXMLBuffer", "LogXMLSize", smart, smartSize);
    addStatus(out, ret);
    return REZIF_SUCCESS;
  }
  std::vector<char> csv(kLogTextBytes, '\0');
  unsigned long csvSize = csv.size();
  const unsigned int result =
      RezifGetControllerLog(controller, static_cast<STORLIB_NS::EnumLogTypeRequest>(type), xml.data(), xmlSize,
                            csv.data(), csvSize, ret);
  if (result != REZIF_SUCCESS) return static_cast<_REZIF_Return>(result);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog Adding xml strings");
  addText(out, "LogXMLBuffer", "LogXMLSize", xml, xmlSize);
  addText(out, "LogCSVBuffer", "LogCSVSize", csv, csvSize);
  addStatus(out, ret);
  return REZIF_SUCCESS;
}

}  // namespace

_REZIF_Return RezifExGetControllerLog(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog Enter");
  uint16_t controller = 0;
  uint16_t type = 0;
  _REZIF_Return result = readLogTarget(path, in, false, controller, type);
  if (result != REZIF_SUCCESS) return result;
  // The smallest type refused is 12. The check comes before readLogs, so a refused type allocates
  // no buffers.
  if (type > kSmartStatistics) {
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog Exit");
    return REZIF_INVALID_PARAM;
  }
  result = readLogs(controller, type, out);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog freeing xml");
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog Exit");
  return result;
}

_REZIF_Return RezifExClearControllerLog(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExClearControllerLog Enter");
  // Clearing changes the controller: it goes only to the one the caller named.
  uint16_t controller = 0;
  uint16_t type = 0;
  const _REZIF_Return result = readLogTarget(path, in, true, controller, type);
  if (result != REZIF_SUCCESS) return result;
  STORLIB_NS::Ret ret;
  // The library's code is dropped on purpose of a single answer: whatever went wrong in the call,
  // the client sees REZIF_INVALID_PARAM and no "RezStat".
  if (rezifClearControllerLog(controller, static_cast<STORLIB_NS::EnumLogTypeRequest>(type), ret) != REZIF_SUCCESS) {
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExClearControllerLog Exit");
    return REZIF_INVALID_PARAM;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExClearControllerLog Return Status");
  addStatus(out, ret);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExClearControllerLog Exit");
  return REZIF_SUCCESS;
}

_REZIF_Return RezifExGetControllerBaseCodeLog(const CIMObjectPath& path, const CIMMethodParam&, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerBaseCodeLog Enter");
  uint16_t controller = 0;
  _REZIF_Return result = readControllerKeyOrZero(path, controller);
  if (result != REZIF_SUCCESS) return result;
  // The library gets a bare pointer without a length, so the vector must keep room for as many
  // entries as the wrapper may fill.
  std::vector<QelBaseCodeLogInfo> logs(kBaseCodeLogEntries);
  unsigned short count = 0;
  const unsigned int collected = RezifGetControllerBaseCodeLogs(controller, count, logs.data());
  if (collected != REZIF_SUCCESS) return static_cast<_REZIF_Return>(collected);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog baseCodeLogCount = %d", count);
  addOutArgument(out, "LogFilesCount", PDT_UINT32, static_cast<uint32_t>(count));
  std::vector<std::string> names;
  std::vector<uint32_t> sizes;
  std::vector<std::string> contents;
  // Both bounds are needed: count comes from the library, while logs holds 10 entries. A count of
  // 12 reads 10 entries and is then turned down by the comparison after the loop.
  for (unsigned short i = 0; i < count && i < logs.size(); ++i) {
    QelBaseCodeLogInfo& log = logs[i];
    if (log.logFileName == nullptr) return REZIF_FAIL;
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog qelBCLogs[%d].logFileName = %s", i, log.logFileName.get());
    names.push_back(log.logFileName.get());
    // The name has been copied into names by now, so the entry's own copy can go.
    log.logFileName.reset();
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog qelBCLogs[%d].logFileSize = %d", i, log.logFileSize);
    sizes.push_back(static_cast<uint32_t>(log.logFileSize));
    // The sign is tested before the cast, since a negative int would turn into a huge unsigned
    // number. The upper limit then keeps the encoder from being given a length above
    // kInternalLogBytes.
    if (log.logFileBuffer == nullptr || log.logFileSize < 0 ||
        static_cast<uint32_t>(log.logFileSize) > kInternalLogBytes)
      return REZIF_FAIL;
    std::string text;
    if (b64Encode(log.logFileBuffer.get(), static_cast<uint32_t>(log.logFileSize), text) != 0) return REZIF_FAIL;
    contents.push_back(std::move(text));
    // Releasing the raw data as soon as it is encoded keeps the memory in use down, as the Base64
    // text is about a third larger than its source.
    log.logFileBuffer.reset();
  }
  // The three arrays are matched by index, so each must have exactly count entries. With a count
  // of 0 they are all empty and the call still succeeds.
  if (names.size() != count || sizes.size() != count || contents.size() != count) {
    KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerLog: Error fetching log files");
    return REZIF_FAIL;
  }
  addOutArray(out, "LogFileName", PDT_STRING_ARRAY, names);
  addOutArray(out, "LogFileSize", PDT_UINT32_ARRAY, sizes);
  addOutArray(out, "LogFileBuffer", PDT_STRING_ARRAY, contents);
  // This wrapper hands back no Ret, so the status is a plain 0, reached only on success.
  addOutArgument(out, "RezStat", PDT_UINT32, 0u);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetControllerBaseCodeLog Exit");
  return REZIF_SUCCESS;
}

ACCESS_NAMESPACE_END
