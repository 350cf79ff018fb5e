/*
 * Runs calls whose results are returned in memory allocated with new[], which the caller then
 * owns. The log and event methods find the object through an AddressedCall, check its class before
 * casting, let the Adapter render, and replace the caller's pointer last, so an early return
 * leaves the old buffer in place. Both log forms share newLogBuffer and handOverLog. The text form
 * of getTasks wraps the collection form, which picks the class through dispatch. An output pointer
 * must hold null or new[] memory on entry, because it is deleted.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations that hand the caller a buffer: the controller
// log in one or two forms, the controller's event list and the task list.
// A buffer the caller passes back is released before the new one is stored.
// What a failing call has already rendered (events read from the controller
// are gone from its queue) is handed over with the failing code.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// 3 MiB plus 512 bytes, allocated separately for each form the caller wants.
constexpr unsigned long kLogFormBufferSize = 0x300200;

// The NUL in the first byte is what handOverLog later tests to see whether the controller wrote
// anything. Lack of memory gives null instead of an exception, so callers must test the result;
// size must be at least 1.
std::unique_ptr<char[]> newLogBuffer(unsigned long size) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (buffer) buffer[0] = '\0';
  return buffer;
}

// Releases the caller's previous buffer, then stores the filled one with the
// length the controller left (never more than was allocated); a failed call
// that wrote nothing stores null and 0 instead.
void handOverLog(const Ret& ret, std::unique_ptr<char[]>& buffer, unsigned long length, unsigned long allocated,
                 char** out, unsigned long* lengthOut) {
  // buffer must not be null here, since its first byte is read next. On success even an empty text
  // is handed over, so the caller gets a buffer and not null.
  delete[] *out;
  if (ret.getReturn() != 0 && buffer[0] == '\0') {
    buffer.reset();
    *out = nullptr;
    *lengthOut = 0;
    return;
  }
  *out = buffer.release();
  *lengthOut = std::min(length, allocated);
}

}  // namespace

Ret StorLibPlugin::getControllerLog(const Addr& address, EnumLogTypeRequest type, char** pBufferOUT,
                                    unsigned long* buffSizeOUT, bool localTime) {
  AddressedCall step(storlibType, curSystem.GetSystem(), "StorLib::getControllerLog(char **)");
  try {
    RaidObject* object = step.find(address);
    if (object == nullptr) return step.ret;
    if (pBufferOUT == nullptr) {
      step.badParameter("pBufferOUT==NULL");
      return step.ret;
    }
    if (buffSizeOUT == nullptr) {
      step.badParameter("buffSizeOUT==NULL");
      return step.ret;
    }
    // The class check has to stay ahead of the static_cast below, which checks nothing itself.
    if (step.kindOf(object, {"Adapter"}) < 0) return step.ret;
    std::unique_ptr<char[]> buffer = newLogBuffer(kControllerLogBufferSize);
    if (!buffer) {
      step.resourceError("pBuffer = new char[buffSize]");
      return step.ret;
    }
    // Goes in as the room available and is read afterwards as the length left by the controller;
    // handOverLog caps it at the allocation.
    unsigned long size = kControllerLogBufferSize;
    step.ret = static_cast<Adapter*>(object)->getControllerLog(type, buffer.get(), size, localTime, 0);
    handOverLog(step.ret, buffer, size, kControllerLogBufferSize, pBufferOUT, buffSizeOUT);
  } catch (...) {
    step.exceptionCaught();
  }
  return step.ret;
}

Ret StorLibPlugin::getControllerLog(const Addr& address, EnumLogTypeRequest type, char** pXmlOUT,
                                    unsigned long* xmlSizeOUT, char** pCsvOUT, unsigned long* csvSizeOUT,
                                    bool localTime) {
  AddressedCall step(storlibType, curSystem.GetSystem(), "StorLib::getControllerLog(char **, ULONG*, char**, ULONG *)");
  try {
    RaidObject* object = step.find(address);
    if (object == nullptr) return step.ret;
    if (step.kindOf(object, {"Adapter"}) < 0) return step.ret;
    // A form is wanted only when both its pointers are given. Missing pointers are therefore no
    // error: that form is skipped and its buffer reaches the controller as null.
    const bool wantXml = pXmlOUT != nullptr && xmlSizeOUT != nullptr;
    const bool wantCsv = pCsvOUT != nullptr && csvSizeOUT != nullptr;
    std::unique_ptr<char[]> xml;
    std::unique_ptr<char[]> csv;
    if (wantXml && !(xml = newLogBuffer(kLogFormBufferSize))) {
      step.resourceError("pXMLBuffer = new char[buffSize]");
      return step.ret;
    }
    // If this allocation fails, the XML buffer is freed by its unique_ptr and neither of the
    // caller's outputs has been touched.
    if (wantCsv && !(csv = newLogBuffer(kLogFormBufferSize))) {
      step.resourceError("pCSVBuffer = new char[buffSize]");
      return step.ret;
    }
    unsigned long xmlSize = kLogFormBufferSize;
    unsigned long csvSize = kLogFormBufferSize;
    step.ret = static_cast<Adapter*>(object)->getControllerLog(type, xml.get(), xmlSize, csv.get(), csvSize, localTime);
    if (wantXml) handOverLog(step.ret, xml, xmlSize, kLogFormBufferSize, pXmlOUT, xmlSizeOUT);
    if (wantCsv) handOverLog(step.ret, csv, csvSize, kLogFormBufferSize, pCsvOUT, csvSizeOUT);
  } catch (...) {
    step.exceptionCaught();
  }
  return step.ret;
}

// Success without events still replaces the caller's buffer, with one holding an empty string.
Ret StorLibPlugin::getEvents(const Addr& address, unsigned long startEventNumber, char** xmlINOUT) {
  AddressedCall step(storlibType, curSystem.GetSystem(), "StorLib::getEvents(char**)");
  try {
    RaidObject* object = step.find(address);
    if (object == nullptr) return step.ret;
    if (step.kindOf(object, {"Adapter"}) < 0) return step.ret;
    if (xmlINOUT == nullptr) {
      step.badParameter("xmlINOUT == NULL");
      return step.ret;
    }
    std::string xmlEvents;
    step.ret = static_cast<Adapter*>(object)->getEvents(startEventNumber, xmlEvents);
    // A refusal with nothing rendered leaves the caller's buffer as it was.
    if (step.ret.getReturn() != 0 && xmlEvents.empty()) return step.ret;
    // Allocated before the old buffer is deleted, so a lack of memory leaves the caller's pointer
    // valid. The copy takes size() + 1 bytes, terminator included.
    char* copy = new (std::nothrow) char[xmlEvents.size() + 4];
    if (copy == nullptr) {
      step.resourceError("pBuffer = new char[xmlEvents.size()+4]");
      return step.ret;
    }
    std::memcpy(copy, xmlEvents.c_str(), xmlEvents.size() + 1);
    delete[] *xmlINOUT;
    *xmlINOUT = copy;
  } catch (...) {
    step.exceptionCaught();
  }
  return step.ret;
}

Ret StorLibPlugin::getTasks(const Addr& address, ProgressCollection& tasks) {
  return dispatch("StorLib::getTasks(ProgressCollection &)", address, {"Adapter", "HardDrive", "LogicalDrive"},
                  [&](RaidObject* object, int kind) {
                    // kind is the position in the class list above, with LogicalDrive, at 2,
                    // falling to the default. Reordering or extending the list means changing
                    // these cases too, or an object is cast to the wrong class.
                    switch (kind) {
                      case 0:
                        return static_cast<Adapter*>(object)->getProgress(tasks);
                      case 1:
                        return static_cast<HardDrive*>(object)->getProgress(tasks);
                      default:
                        return static_cast<LogicalDrive*>(object)->getProgress(tasks);
                    }
                  });
}

Ret StorLibPlugin::getTasks(const Addr& address, char** pXmlOUT) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getTasks(char**)");
  Ret ret;
  if (pXmlOUT == nullptr) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "pXmlOUT==NULL", 0);
    ret.setBadParam(0);
    return ret;
  }
  try {
    char* text = nullptr;
    // The writer is given the address of text, so text is looked at only after the last write.
    XMLWriter writer(&text);
    writer.writeRawString("<ProgressCollection>\n");
    ProgressCollection tasks;
    ret = getTasks(address, tasks);
    // The enclosing element is written either way, so a failed call or an idle object yields a
    // collection without tasks, and the failing code still goes back in ret.
    if (ret.getReturn() == 0 && tasks.getProgressCount() > 0) tasks.writeTo(&writer);
    writer.writeRawString("\n</ProgressCollection>");
    const size_t size = static_cast<uint32_t>(writer.getBuffSize());
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // Takes the larger of the writer's size and the text with its terminator: for 43 characters, a
    // size of 40 gives 44 bytes and a size of 256 gives 256. If this new throws, the caller's
    // buffer has not been deleted yet.
    char* copy = new char[std::max(size, length + 1)];
    std::memcpy(copy, text != nullptr ? text : "", length + 1);
    delete[] *pXmlOUT;
    *pXmlOUT = copy;
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

STOR_NAMESPACE_END
