// The controller's history (log) buffer in the massive text dump, in its
// legacy form (numbered entries of a circular log) and its newer form (a text
// log read in chunks), and the monitor archive, whose plain text is printed
// line by line with running numbers and whose other forms are handed over
// unchanged.

#include <string.h>

#include <string>

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/CtLogCommands.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/diagnostic/RezDiagnostic.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  CT_GET_HIST_LOG_SIZE = 231,
  OPTIONS_NEWER_LOG = 1u << 16,
  OBFUSCATION_PLAIN = 0xFFFFFFFFu
};
constexpr uint32_t kChunk = 432;
constexpr size_t kPieceSize = 255;
constexpr char kBanner[] = " ***      HISTORY BUFFER FROM CONTROLLER     ***\n";

// Hands a piece to the callback as text, with its length in the context's word.
void printPiece(REZ_DIAGNOSTIC_CALLBACK cb, void* cx, const char* text, size_t length) {
  if (cx != nullptr) *static_cast<uint32_t*>(cx) = static_cast<uint32_t>(length);
  if (cb != nullptr) cb(text, cx);
}

// Text goes over in pieces of at most 255 characters, never as a format.
void printText(REZ_DIAGNOSTIC_CALLBACK cb, void* cx, const std::string& text) {
  size_t at = 0;
  do {
    const std::string piece = text.substr(at, kPieceSize);
    printPiece(cb, cx, piece.c_str(), piece.size());
    at += kPieceSize;
  } while (at < text.size());
}

// Prints plain log text chunk by chunk: numbered lines, carriage returns as
// blanks, a line cut by a chunk's end continued by the next chunk; the
// last chunk's unfinished line is left out.
class PlainLogPrinter {
 public:
  PlainLogPrinter(REZ_DIAGNOSTIC_CALLBACK cb, void* cx, RezApiEntryExit& trace) : cb_(cb), cx_(cx), trace_(trace) {}

  void chunk(const unsigned char* bytes, size_t size, bool last) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    text = text.substr(0, strnlen(text.c_str(), text.size()));
    for (char& c : text) c = c == '\r' ? ' ' : c;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      if (end == std::string::npos && last) return;
      if (atLineStart_) {
        char number[32];
        snprintf(number, sizeof number, "[%02d]: ", ++line_);
        trace_.logToFileV("Partial/Newline:%s", number);
        printText(cb_, cx_, number);
        atLineStart_ = false;
      }
      if (end == std::string::npos) {
        const std::string rest = text.substr(at);
        trace_.logToFileV("Partial:%s", rest.c_str());
        printText(cb_, cx_, rest);
        return;
      }
      const std::string line = text.substr(at, end - at) + "\n";
      trace_.logToFileV("Newline:%s", line.c_str());
      printText(cb_, cx_, line);
      atLineStart_ = true;
      at = end + 1;
    }
  }

  void finish() {
    trace_.logToFileV("obfuscationMethod:%s", "\n");
    printText(cb_, cx_, "\n");
  }

 private:
  REZ_DIAGNOSTIC_CALLBACK cb_;
  void* cx_;
  RezApiEntryExit& trace_;
  int line_ = 0;
  bool atLineStart_ = true;
};

// Reads a log of `size` bytes in chunks with the command; each chunk goes to
// the sink with a flag for the last one. A chunk of 0 bytes ends the read.
template <class Sink>
void readLog(REZAPI_CONTEXT* ctx, uint32_t size, uint32_t command, Sink&& sink) {
  unsigned char chunk[kChunk + 1];
  uint32_t read = 0;
  while (read < size) {
    uint32_t position = read;
    uint32_t length = size - read < kChunk ? size - read : kChunk;
    const uint32_t asked = length;
    memset(chunk, 0, sizeof chunk);
    CT_NewGetNvLogEntry(ctx, &position, &length, chunk, command);
    if (length > asked) length = asked;
    if (length == 0) return;
    read += length;
    sink(chunk, length, read >= size);
  }
}

// Legacy entries: "[NN]: text" after a line feed (and first), else the text.
class EntryPrinter {
 public:
  EntryPrinter(REZ_DIAGNOSTIC_CALLBACK cb, void* cx) : cb_(cb), cx_(cx) {}
  void print(const unsigned char* entry, size_t size, int number) {
    const std::string text(reinterpret_cast<const char*>(entry), strnlen(reinterpret_cast<const char*>(entry), size));
    if (afterLineFeed_) {
      MSC_DTprintf(cb_, cx_, "[%02d]: %s", number, text.c_str());
      lastNumber_ = number;
    } else {
      MSC_DTprintf(cb_, cx_, "%s", text.c_str());
    }
    afterLineFeed_ = !text.empty() && text.back() == '\n';
  }
  int lastNumber() const { return lastNumber_; }

 private:
  REZ_DIAGNOSTIC_CALLBACK cb_;
  void* cx_;
  bool afterLineFeed_ = true;
  int lastNumber_ = 0;
};

void dumpLegacyLog(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  // A failure ends the dump with its status.
  CT_GetLogSize(ctx);
  if ((flags & DUMP_HISTORY) == 0) return;
  const uint32_t lines = logLines.load();
  const uint32_t start = startLine.load() < lines ? startLine.load() : lines;
  MSC_DTprintf(cb, cx, "\n\n");
  MSC_DTprintf(cb, cx, "%s", kBanner);
  MSC_DTprintf(cb, cx, " ***      Note: Times present elapsed or     ***\n");
  MSC_DTprintf(cb, cx, " ***            Greenwich Mean Time once     ***\n");
  MSC_DTprintf(cb, cx, " ***            host time update is sent     ***\n\n");
  EntryPrinter printer(cb, cx);
  unsigned char entry[NV_LOG_ENTRY_SIZE + 1];
  for (uint32_t i = start; i < lines; ++i) {
    memset(entry, 0, sizeof entry);
    CT_GetNvLogEntry(ctx, i, 0, entry);
    printer.print(entry, NV_LOG_ENTRY_SIZE, static_cast<int>(i - start));
  }
  const int offset = printer.lastNumber();
  for (uint32_t i = 0; i < start; ++i) {
    memset(entry, 0, sizeof entry);
    CT_GetNvLogEntry(ctx, i, 0, entry);
    printer.print(entry, NV_LOG_ENTRY_SIZE, static_cast<int>(i) + offset);
  }
  MSC_DTprintf(cb, cx, "\n");
}

void dumpNewerLog(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  if ((flags & DUMP_HISTORY) == 0) return;
  RezApiEntryExit trace("MSC_DumpNewerHistory");
  uint32_t size = 0;
  try {
    CT_NewGetLogSize(ctx, &size, nullptr, nullptr, CT_GET_LOG_SIZE);
  } catch (REZ_STATUS) {
    return;
  }
  if (size == 0) return;
  MSC_DTprintf(cb, cx, "\n\n");
  MSC_DTprintf(cb, cx, "%s", kBanner);
  PlainLogPrinter printer(cb, cx, trace);
  readLog(ctx, size, CT_GET_NVLOG_ENTRY,
          [&](const unsigned char* bytes, size_t n, bool last) { printer.chunk(bytes, n, last); });
  printer.finish();
}

}  // namespace

void MSC_DumpHistoryBuffer(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  if ((ctx->generalInfo.supportedOptions() & OPTIONS_NEWER_LOG) != 0) {
    dumpNewerLog(ctx, flags, cb, cx);
    return;
  }
  dumpLegacyLog(ctx, flags, cb, cx);
}

void MSC_DumpMonitorArchive(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  RezApiEntryExit trace("MSC_DumpMonitorArchive");
  if ((flags & DUMP_HISTORY) == 0) return;
  uint32_t size = 0;
  try {
    CT_NewGetLogSize(ctx, &size, nullptr, nullptr, CT_GET_HIST_LOG_SIZE);
  } catch (REZ_STATUS) {
    return;
  }
  if (size == 0) return;
  uint32_t method = 1;
  CT_SetGetNvLogObfuscationMethod(ctx, &method);
  if (method != OBFUSCATION_PLAIN) {
    readLog(ctx, size, CT_GET_HIST_LOG_ENTRY, [&](const unsigned char* bytes, size_t n, bool) {
      std::string raw(reinterpret_cast<const char*>(bytes), n);
      printPiece(cb, cx, raw.data(), n);
    });
    return;
  }
  printPiece(cb, cx, "\n\n", 2);
  printPiece(cb, cx, kBanner, sizeof kBanner - 1);
  PlainLogPrinter printer(cb, cx, trace);
  readLog(ctx, size, CT_GET_HIST_LOG_ENTRY,
          [&](const unsigned char* bytes, size_t n, bool last) { printer.chunk(bytes, n, last); });
  printer.finish();
}

STOR_NAMESPACE_END
