// The controller's logs as text in a caller's buffer: the two dispatchers
// (one buffer, or an XML and a CSV buffer) and the writers of the event log,
// the console (UART) log, the monitor archive and the SSD-cache statistics.
// Every log is a "ControllerLog" element opened with the controller's ID,
// the log type and the time.

#include <algorithm>
#include <cstdio>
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
#include "RaidModel/Implementation/Qel/Events/QelEvent.h"
#include "RaidModel/Implementation/Qel/Logs/QelLogFiles.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/exports/logs_stats/RezControllerStats.h"
#include "rezapi/exports/diagnostic/RezDiagnostic.h"

STOR_NAMESPACE_BEGIN

namespace {

// The numbers are those of the caller's EnumLogTypeRequest cast to int. Their order matters too:
// acceptedByTwoBuffers takes only types below kCacheLogOneDrive.
enum LogType : int {
  kDeviceLog = 0,
  kDeadDriveLog = 5,
  kEventLog = 6,
  kUartLog = 7,
  kMonitorLog = 8,
  kStatsLog = 9,
  kCacheLogOneDrive = 14,
  kCacheLogAllDrives = 15
};

constexpr unsigned long kSmallestBuffer = 512;
constexpr unsigned int kEventLogEntries = 256;
// The limit is 12582912 bytes of archive text; the cut marker is added on top of it.
constexpr size_t kMonitorCaptureSize = 12u * 1024 * 1024;
constexpr unsigned int kDiagnosticUart = 0;
constexpr unsigned int kDiagnosticMonitorArchive = 6;
// Closes the CDATA section and the element that getUARTLog opens, so the two texts must be changed
// together.
constexpr const char* kUartClosing = "]]></ControllerLog>\n";
constexpr const char* kMonitorCutMarker = "\n*** monitor archive cut at the capture limit ***\n";

unsigned long now() { return static_cast<unsigned long>(clockNow()); }

bool acceptedBySingleBuffer(int type) {
  switch (type) {
    case kDeviceLog:
    case kDeadDriveLog:
    case kEventLog:
    case kUartLog:
    case kMonitorLog:
    case kStatsLog:
    case kCacheLogOneDrive:
    case kCacheLogAllDrives:
      return true;
    default:
      return false;
  }
}

// This leaves out the two cache logs, 14 and 15, which only the single-buffer call offers.
bool acceptedByTwoBuffers(int type) { return acceptedBySingleBuffer(type) && type < kCacheLogOneDrive; }


// The console's pieces go straight into the caller's stream; once a piece
// does not fit whole, it and every later one are dropped, so the text never
// starts again at the beginning of the buffer. The dump treats its context
// as a 32-bit word and stores the length of history-buffer pieces there, so
// the context starts with that word.
struct UartCapture {
  uint32_t count;
  VStream* stream;
  bool full;
};

void rezUartDumpCallBack(const char* text, void* context) {
  auto* capture = static_cast<UartCapture*>(context);
  if (capture == nullptr || capture->stream == nullptr || text == nullptr || capture->full) return;
  VStream& stream = *capture->stream;
  std::string piece(text);
  // The test comes before any write, so a piece is taken whole or not at all. With 4000 bytes used
  // of 4096, a 100-byte piece is refused and full is set; a later 10-byte piece is refused too, so
  // the text has no gap in its middle.
  if (piece.size() + stream.length + VStream::reserve > stream.size) {
    capture->full = true;
    return;
  }
  for (char& c : piece) {
    const unsigned char b = static_cast<unsigned char>(c);
    // XML forbids most control characters even inside CDATA, and a lone byte from 0x80 up is not
    // valid UTF-8. Each is replaced by one blank, so the length checked above still holds.
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b >= 0x80) c = ' ';
  }
  stream.PutBytes(piece.data(), piece.size());
}

// The monitor archive's capture: the pieces up to the capture limit, then a
// marker that says the text was cut.
struct MonitorCapture {
  // Must stay the first member: the dump gets the address of the whole capture as its context and
  // stores the piece length at its start.
  QelMonArchDumpContext record;  // filled with each piece's length by the dump
  std::string text;
  bool cut;
};

void monitorCaptureCallBack(const char* text, void* context) {
  auto* capture = static_cast<MonitorCapture*>(context);
  if (capture == nullptr || text == nullptr || capture->cut) return;
  const size_t length = capture->record.count;
  // The text cannot exceed the limit before cut is set, so this never wraps. With 12 bytes of room
  // a 50-byte piece adds 12 bytes and the marker; a piece of exactly 12 bytes fits, and the next
  // non-empty one adds the marker alone.
  const size_t room = kMonitorCaptureSize - capture->text.size();
  if (length > room) {
    capture->text.append(text, room);
    capture->text += kMonitorCutMarker;
    capture->cut = true;
    return;
  }
  capture->text.append(text, length);
}

}  // namespace

// The tag is returned without its closing bracket, so callers can add attributes and must then
// write ">" or "/>" themselves.
std::string QelAdapter::controllerLogStartTag(int type, unsigned long time) const {
  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeRawString("<ControllerLog");
  writer.writeULong("controllerID", getAddr2().getAdapterID());
  writer.writeInt("type", type);
  writer.writeULong("time", time);
  return text != nullptr ? text : "";
}

std::string QelAdapter::statsLogHead(int type, unsigned long time) const {
  char* text = nullptr;
  XMLWriter writer(&text);
  // The open tag goes in as raw text, so the drive attributes below still belong to it. The caller
  // must close both the statslog and the ControllerLog element.
  writer.writeRawString(controllerLogStartTag(type, time).c_str());
  writer.writeString("deviceVendor", deviceVendor);
  writer.writeString("deviceName", deviceName);
  writer.writeString("serialNumber", serialNumber);
  writer.writeRawString(">\n<statslog>\n");
  return text != nullptr ? text : "";
}

void QelAdapter::closeLogStream(VStream& stream, unsigned long* size) {
  // The NUL is written only where a byte is left for it, and the reported size does not count it.
  if (stream.data != nullptr && stream.length < stream.size) stream.data[stream.length] = '\0';
  if (size != nullptr) *size = stream.length;
}

// On entry size is the buffer's capacity; a successful log replaces it with the text's length. A
// rejected request leaves it unchanged.
Ret QelAdapter::getControllerLog(EnumLogTypeRequest type, char* buffer, unsigned long& size, bool localTime,
                                 unsigned int logicalDrive) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getControllerLog()");
  Ret ret(RETURN_SUCCESS);
  try {
    const int t = static_cast<int>(type);
    if (!acceptedBySingleBuffer(t)) {
      QEL_BAD_PARAMETER(ret, "Invalid log type", t);
      return ret;
    }
    // The minimum also serves the console log: when getUARTLog has to lay its 20-byte closing over
    // the text, it starts at capacity less 22, which must not go below zero.
    if (buffer == nullptr || size < kSmallestBuffer) {
      QEL_BAD_PARAMETER(ret, "Buffer must be at least 512 bytes in size", 0);
      return ret;
    }
    VStream stream(buffer, size);
    ret = writeLog(t, &stream, &size, localTime, logicalDrive);
  } catch (...) {
    // Whatever the stream or a log writer throws ends here as an error in ret, so no exception
    // reaches the caller.
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelAdapter::getControllerLog(EnumLogTypeRequest type, char* xml, unsigned long& xmlSize, char* csv,
                                 unsigned long& csvSize, bool localTime) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getControllerLog() with xml and csv buffer");
  Ret ret(RETURN_SUCCESS);
  try {
    const int t = static_cast<int>(type);
    if (!acceptedByTwoBuffers(t)) {
      QEL_BAD_PARAMETER(ret, "Invalid log type", t);
      return ret;
    }
    // One of the two sizes may be zero, which means that this form of the log is not wanted.
    if (xmlSize == 0 && csvSize == 0) {
      QEL_BAD_PARAMETER(ret, "Buffer size is too small", 0);
      return ret;
    }
    VStream xmlStream(xml, xmlSize);
    VStream csvStream(csv, csvSize);
    if (csvSize != 0 && csv != nullptr) csvStream.PutBytes("ControllerLog \n", 15);
    // An XML-only request becomes a single-buffer one and so meets that call's 512-byte minimum
    // and null check.
    if (xmlSize != 0 && csvSize == 0) return getControllerLog(type, xml, xmlSize, localTime, 0);
    if (xmlSize != 0) {
      // Statistics are the one type here that fills both buffers. The third argument follows the
      // streams given: 2 for both, 1 for CSV alone, and 0 for XML alone, as in writeLog.
      if (t == kStatsLog) return getAdapterStatsLog(&xmlStream, &csvStream, 2, &xmlSize, &csvSize);
      ret = writeLog(t, &xmlStream, &xmlSize, localTime, 0);
      // The CSV part holds only its heading: terminated, with its length.
      closeLogStream(csvStream, &csvSize);
      return ret;
    }
    ret = getAdapterStatsLog(nullptr, &csvStream, 1, nullptr, &csvSize);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelAdapter::writeLog(int type, VStream* stream, unsigned long* size, bool localTime, unsigned int logicalDrive) {
  switch (type) {
    case kEventLog:
      return getEventLog(stream, size);
    case kUartLog:
      return getUARTLog(stream, size);
    case kMonitorLog:
      // A controller with the smart history feature answers a monitor request with that log
      // instead of the archive.
      if (getFeature(featSmartHistoryLog) == 1) return getSmartHistoryLog(stream, size);
      return getMonitorArchiveLog(stream, size);
    case kStatsLog:
      return getAdapterStatsLog(stream, nullptr, 0, size, nullptr);
    case kCacheLogOneDrive:
    case kCacheLogAllDrives:
      // Both cache types share one writer, so the type is passed on to tell it whether one drive
      // or all are wanted.
      return getAdapterCacheLog(stream, size, logicalDrive, EnumLogTypeRequest(type));
    case kDeviceLog:
      return getDeviceLog(stream, size);
    case kDeadDriveLog:
      return getDeadDriveLog(stream, size, localTime);
    default:
      // Both getControllerLog calls filter the type before coming here, so this catches a type
      // added to their filter but not to this switch.
      return notBuiltLog("log type");
  }
}

Ret QelAdapter::notBuiltLog(const char* writer) {
  Ret ret(RETURN_SUCCESS);
  QEL_NOT_SUPPORTED(ret, writer);
  return ret;
}

Ret QelAdapter::getEventLog(VStream* stream, unsigned long* size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getEventLog()");
  Ret ret(RETURN_SUCCESS);
  const size_t bytes = kEventLogEntries * REZ_EVENT_LOG_ENTRY_SIZE;
  std::unique_ptr<unsigned char[]> log(new (std::nothrow) unsigned char[bytes]);
  if (log == nullptr) {
    QEL_RESOURCE_ERROR(ret, "pBuff = new char[256*sizeof(REZ_EVENT_LOG_ENTRY)]");
    return ret;
  }
  memset(log.get(), 0, bytes);
  const unsigned int status = RezGetNvramEventLog(hAdapter, log.get(), static_cast<unsigned int>(bytes));
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetNvsramEventLog(x, x, x)", status)) return ret;

  std::string text = controllerLogStartTag(kEventLog, now()) + ">\n    <eventlog>\n";
  // The count is a single byte, so it is at most 255 and the index stays within the 256 entries
  // read.
  const unsigned int count = log[0];
  for (unsigned int i = 0; i < count; ++i) {
    const unsigned char* entry = log.get() + size_t(i) * REZ_EVENT_LOG_ENTRY_SIZE;
    // The record runs past its 400-byte entry into the next one; the last
    // entry's record is cut at the buffer's end.
    tag_REZ_EVENT event;
    // Zeroed for each entry, so that a record cut short by the buffer's end reads zeros in its
    // missing part.
    memset(event.bytes, 0, sizeof event.bytes);
    const size_t from = size_t(i) * REZ_EVENT_LOG_ENTRY_SIZE + REZ_EVENT_LOG_ENTRY_EVENT;
    memcpy(event.bytes, log.get() + from, std::min(sizeof event.bytes, bytes - from));
    // Date shows when the event happened.
    setRecordU32(event.bytes, QEL_EVENT_TIME_OFFSET, recordU32(entry, REZ_EVENT_LOG_ENTRY_TIME));
    char* element = nullptr;
    XMLWriter writer(&element);
    GetXmlFromRezEvent(event, &writer, ret);
    // A failed event ends the loop but not the log: the events gathered so far are still closed
    // and delivered, and ret carries the error.
    if (ret.getReturn() != RETURN_SUCCESS) break;
    if (element == nullptr || *element == '\0') {
      QelTracePrintf("getEventLog():XmlData is NULL");
      // An event that yields no text is traced and left out; it is not an error.
      continue;
    }
    text += "    ";
    text += element;
  }
  text += "    </eventlog>\n</ControllerLog>\n";
  putAll(*stream, text, ret, "getEventLog(): vs");
  closeLogStream(*stream, size);
  return ret;
}

void QelAdapter::putAll(VStream& stream, const std::string& text, Ret& ret, const char* overflowText) {
  // An overflow may show as an exception or only in the stream's state, so the exception is
  // swallowed and the flag below decides for both. A text that does not fit whole is discarded and
  // reported, rather than delivered as broken XML.
  try {
    stream.PutBytes(text.data(), text.size());
  } catch (const VStreamException&) {
  }
  if ((stream.state & VStream::overflow) == 0) return;
  stream.Discard();
  QEL_OUTPUT_OVERFLOW(ret, overflowText);
}

Ret QelAdapter::getUARTLog(VStream* stream, unsigned long* size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getUARTLog()");
  Ret ret(RETURN_SUCCESS);
  const std::string start = controllerLogStartTag(kUartLog, now()) + "><![CDATA[";
  // Written straight to the stream before the dump, because the callback appends console pieces to
  // the same stream while RezDiagnostic runs.
  stream->PutBytes(start.data(), start.size());
  UartCapture capture{0, stream, false};
  unsigned int parameter = 0xFFFFFFFF;
  const unsigned int status = RezDiagnostic(hAdapter, kDiagnosticUart, &parameter, rezUartDumpCallBack, &capture);
  if (!QEL_CALL_SUCCEEDED(ret, "RezSendScsiCommand()", status)) return ret;
  const size_t closing = strlen(kUartClosing);
  if (stream->length + closing + VStream::reserve <= stream->size) {
    stream->PutBytes(kUartClosing, closing);
    closeLogStream(*stream, size);
    return ret;
  }
  // No room: the closing and its NUL go over the end of the console text.
  const size_t at = std::min<size_t>(stream->length, stream->size - closing - 2);
  // Copies the closing together with its NUL. With a full 4096-byte buffer the position is 4096 -
  // 20 - 2 = 4074, so the NUL lands at 4094, inside the buffer, and the reported length is 4094.
  // The last console characters are lost so that the element stays closed.
  memcpy(stream->data + at, kUartClosing, closing + 1);
  stream->length = at + closing;
  if (size != nullptr) *size = stream->length;
  return ret;
}

Ret QelAdapter::getMonitorArchiveLog(VStream* stream, unsigned long* size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getMonitorArchiveLog()");
  Ret ret(RETURN_SUCCESS);
  const std::string fileName = qelMonitorLogFileName(getAddr2().getAdapterID(), "Monitor_log.txt");
  MonitorCapture capture{{0, nullptr}, std::string(), false};
  unsigned int parameter = 0xFFFFFFFF;
  // The dump stores each piece's length in the context's first word.
  const unsigned int status =
      RezDiagnostic(hAdapter, kDiagnosticMonitorArchive, &parameter, monitorCaptureCallBack, &capture);
  if (!QEL_CALL_SUCCEEDED(ret, "RezSendScsiCommand()", status)) return ret;
  // The archive text goes to a file, and the caller's buffer receives only an element naming it.
  // The file is written first, so the name is not handed out when writing failed.
  if (!qelWriteFileReplacing(fileName, capture.text)) {
    QEL_RESOURCE_ERROR(ret, "logFile.Open");
    return ret;
  }
  char* element = nullptr;
  XMLWriter writer(&element);
  writer.writeRawString(controllerLogStartTag(kMonitorLog, now()).c_str());
  writer.writeString("filename", fileName.c_str());
  if (!qelPutEmptyElementForced(*stream, element != nullptr ? element : "", size)) {
    QEL_OUTPUT_OVERFLOW(ret, "getMonitorArchiveLog(): vs");
  }
  return ret;
}

Ret QelAdapter::getAdapterCacheLog(VStream* stream, unsigned long* size, unsigned int logicalDrive,
                                   EnumLogTypeRequest type) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getAdapterCacheLog()");
  Ret ret(RETURN_SUCCESS);
  // Taken before the block is read, so the log carries the time the request began.
  const unsigned long startTime = now();
  std::unique_ptr<char[]> block;
  unsigned int length = 0;
  bool collecting = false;
  ret = readStatsBlock(block, length, collecting);
  if (ret.getReturn() != RETURN_SUCCESS) return ret;
  // When statistics are not being collected the call succeeds with a size of 0 and writes nothing
  // to the stream.
  if (!collecting) {
    if (size != nullptr) *size = 0;
    return ret;
  }
  std::string text = statsLogHead(static_cast<int>(type), startTime);
  char* view = nullptr;
  XMLWriter writer(&view);
  // The drive number matters only for the one-drive type; the other view ignores it.
  if (static_cast<int>(type) == kCacheLogOneDrive) {
    GetCacheXmlSingleLD(block.get(), length, &writer, logicalDrive, ret);
  } else {
    GetCacheXmlAllLD(block.get(), length, &writer, ret);
  }
  // A failed view is left out, but the head and closing tags are still delivered, so the text
  // stays well formed while ret reports the error.
  if (ret.getReturn() == RETURN_SUCCESS) {
    if (view != nullptr && *view != '\0') {
      text += view;
    } else {
      QelTracePrintf("getAdapterCacheLog():XmlData is null");
    }
  }
  text += "</statslog>\n</ControllerLog>\n";
  putAll(*stream, text, ret, "getAdapterCacheLog(): vsXML");
  closeLogStream(*stream, size);
  return ret;
}

STOR_NAMESPACE_END
