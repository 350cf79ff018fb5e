// The controller's statistics block read through the read-only handle: the
// raw block for a caller, and the statistics log (the XML document and/or
// the CSV text behind a controller prefix) into the caller's streams.

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidLib/Util/TextStream/VStreamException.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Serialization/CSVWriter.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/exports/logs_stats/RezControllerStats.h"
#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"

STOR_NAMESPACE_BEGIN

namespace {

// The same number goes into the XML head and into the "type" column of the CSV row, so both parts
// of one log agree.
constexpr unsigned int kStatsLogType = 9;

// The mode arrives as a plain int and is compared with these values, so their numbers are part of
// the interface of getAdapterStatsLog().
enum StatsLogMode { kXmlOnly = 0, kCsvOnly = 1, kXmlAndCsv = 2 };

// Copies a fixed-size text field that may fill its array without a terminating zero: strnlen stops
// at N, so 8 characters in an 8-byte array give a string of 8 and nothing beyond is read.
template <size_t N>
std::string boundedText(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

}  // namespace

// A missing stream just reports size 0. A present one is emptied before it is closed, so text the
// caller wrote earlier does not end up in the empty log.
void QelAdapter::handBackEmptyLog(VStream* stream, unsigned long* size) {
  if (stream == nullptr) {
    if (size != nullptr) *size = 0;
    return;
  }
  stream->Discard();
  closeLogStream(*stream, size);
}

// The result follows the current lengths of the two drive lists, so a buffer sized before a list
// changes may no longer match.
size_t QelAdapter::statsBufferSize() const {
  return RezControllerStatsBufferSize(logicalDriveList.size(), hardDriveList.size());
}

// Success does not mean that data was read: with collection switched off the block is allocated
// and zeroed, but the controller is not asked. Callers must test ret first and then collecting,
// which is not set when the allocation fails.
Ret QelAdapter::readStatsBlock(std::unique_ptr<char[]>& block, unsigned int& size, bool& collecting) {
  Ret ret(RETURN_SUCCESS);
  size = static_cast<unsigned int>(statsBufferSize());
  block.reset(new (std::nothrow) char[size]);
  if (block == nullptr) {
    QEL_RESOURCE_ERROR(ret, "pBuff = new char[buffsize]");
    return ret;
  }
  // Bytes the controller does not deliver then read as 0 instead of leftover heap contents.
  memset(block.get(), 0, size);
  collecting = StatisticDataCollectionEnabled;
  if (!collecting) return ret;
  // The call takes the capacity by address. A separate variable keeps size at the full allocation,
  // which the callers go on to copy or render.
  unsigned int capacity = size;
  const unsigned int status = RezGetControllerStats(hAdapter, STATS_REQUEST_READ, block.get(), &capacity);
  QEL_CALL_SUCCEEDED(ret, "RezGetControllerStats()", status);
  return ret;
}

// Copies the whole block, so out must have room for statsBufferSize() bytes. With collection off,
// out is left untouched and the result is still success.
Ret QelAdapter::getAdapterStats(char* out) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getAdapterStats(char *pBuffOut)");
  Ret ret(RETURN_SUCCESS);
  try {
    std::unique_ptr<char[]> block;
    unsigned int size = 0;
    bool collecting = false;
    ret = readStatsBlock(block, size, collecting);
    if (ret.getReturn() != RETURN_SUCCESS || !collecting || out == nullptr) return ret;
    memcpy(out, block.get(), size);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelAdapter::getAdapterStats(char* out, unsigned long size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getAdapterStats(char *pBuffOut, ULONG size)");
  Ret ret(RETURN_SUCCESS);
  // Checked before the controller is asked. A buffer of exactly the needed size passes; one byte
  // less is refused.
  if (statsBufferSize() > size) {
    QEL_OUTPUT_OVERFLOW(ret, "getAdapterStats(): pBuffOut");
    return ret;
  }
  return getAdapterStats(out);
}

Ret QelAdapter::getAdapterStatsLog(VStream* xml, VStream* csv, int mode, unsigned long* xmlSize,
                                   unsigned long* csvSize) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getAdapterStatsLog()");
  Ret ret(RETURN_SUCCESS);
  try {
    const unsigned long startTime = static_cast<unsigned long>(clockNow());
    std::unique_ptr<char[]> block;
    unsigned int size = 0;
    bool collecting = false;
    ret = readStatsBlock(block, size, collecting);
    if (ret.getReturn() != RETURN_SUCCESS) return ret;
    if (!collecting) {
      // Nothing collected: each part handed over is an empty text, terminated
      // (a caller's CSV stream may already hold its heading line).
      handBackEmptyLog(xml, xmlSize);
      handBackEmptyLog(csv, csvSize);
      return ret;
    }
    // An unknown mode returns success and leaves streams and sizes alone. The test comes after the
    // one for collection, which empties both streams whatever the mode.
    if (mode != kXmlOnly && mode != kCsvOnly && mode != kXmlAndCsv) return ret;
    const unsigned long id = getAddr2().getAdapterID();

    if ((mode == kXmlOnly || mode == kXmlAndCsv) && xml != nullptr) {
      std::string text = statsLogHead(kStatsLogType, startTime);
      char* document = nullptr;
      XMLWriter writer(&document);
      GetStatsXml(block.get(), size, &writer, ret);
      if (ret.getReturn() == RETURN_SUCCESS && document != nullptr) {
        text += document;
      } else if (mode == kXmlAndCsv) {
        QelTracePrintf("getAdapterStatsLog():XmlData is null");
      }
      // Added even when no document was produced, so that the elements opened by the head are
      // still closed.
      text += "</statslog>\n</ControllerLog>\n";
      putAll(*xml, text, ret, "getAdaperStatsLog() XML Only: vsXML");
      closeLogStream(*xml, xmlSize);
    }

    if ((mode == kCsvOnly || mode == kXmlAndCsv) && csv != nullptr) {
      std::string text = "controllerID,type,time,deviceVendor,deviceName,";
      text += mode == kCsvOnly ? "serialNumber\n" : "serialNumber \n";
      // The row ends without a newline because the text from GetStatsCSV() begins with one.
      text += std::to_string(id) + "," + std::to_string(kStatsLogType) + "," + std::to_string(startTime) + "," +
              boundedText(deviceVendor) + "," + boundedText(deviceName) + "," + boundedText(serialNumber);
      char* values = nullptr;
      CSVWriter writer(&values);
      GetStatsCSV(block.get(), size, &writer, ret);
      // ret is shared with the XML part: an error recorded there leaves the CSV with its heading
      // and prefix row only.
      if (ret.getReturn() == RETURN_SUCCESS && values != nullptr) {
        text += values;
      } else if (mode == kXmlAndCsv) {
        QelTracePrintf("getAdapterStatsLog():CSV data is null");
      }
      putAll(*csv, text, ret, "getAdaperStatsLog() CSV Only: vsCSV");
      closeLogStream(*csv, csvSize);
    }
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

STOR_NAMESPACE_END
