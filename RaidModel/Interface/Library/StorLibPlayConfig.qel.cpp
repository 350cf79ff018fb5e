#include "RaidLib/Util/StorLib.h"

// The RAID library's configuration playback entry: the saved text read into
// the parsed tree, the live tree built from the controllers, then the live
// tree's compareConfig plays the one onto the other.

#include <cstdio>
#include <string>
#include <mutex>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/XmlReading/XmlDocumentCheck.h"
#include "RaidModel/Interface/Library/PlaybackEntryLog.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

namespace {

const char* const kEntryLineFormat = "%s   %s. \n";

// The playback keeps library-wide state (time stamp, force option, flags,
// the RAID-volume member list); one playback runs at a time in a process.
std::mutex& playbackMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

Ret StorLib::playConfig(char** pXmlIN, long buffersize, EnumForceOption force, char* logFile, bool slotIDFlag) {
  std::lock_guard<std::mutex> onePlayback(playbackMutex());
  Ret ret(0);
  PlaybackEntryLog log(logFile);
  if (!log.isOpen()) {
    std::printf("\n %s \n", "Unable to find log file");
    ret.setResource();
    return ret;
  }
  if (pXmlIN == nullptr || *pXmlIN == nullptr) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "NULL Input XML file");
    log.line(*this, "%s   %s.\n", "NULL Input XML file");
    ret.setBadParam(0);
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "pXmlIN==NULL", 0);
    return ret;
  }
  // How a playback that cannot go on ends: -13 and these lines.
  auto captured = [&] {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "Exception Captured");
    log.line(*this, kEntryLineFormat, "Exception Captured");
    ret.setException();
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
  };
  const unsigned long fileLength = playbackTextLength(*pXmlIN, buffersize);
  // A file saved by an editor may begin with a byte-order mark; the
  // document starts after it.
  const size_t mark = utf8ByteOrderMarkLength(*pXmlIN, fileLength);
  char* const document = *pXmlIN + mark;
  const unsigned long length = fileLength - mark;
  // A text cut off, malformed or empty would be read as a smaller
  // configuration and played as far as it goes: nothing is changed unless
  // the whole text reads as one document.
  const XmlDocumentVerdict verdict = checkXmlDocument(document, length);
  if (!verdict.whole) {
    // The byte is counted from the start of the file, as an editor shows it.
    const std::string why = "The input XML is not a whole configuration: " + verdict.reason + " (byte " +
                            std::to_string(verdict.offset + mark) + "); no controller was changed";
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "%s", why.c_str());
    log.line(*this, kEntryLineFormat, why.c_str());
    captured();
    return ret;
  }
  try {
    SimpleXmlParser parser(document, length);
    // Each tree is held as soon as it is made: a family may let the system
    // it made before go when it makes the next one. Held, both are released
    // on every path.
    RefSystem parsedTree;
    RefSystem currentTree;
    System* parsed = nullptr;
    System* current = nullptr;
    try {
      parsed = newSystem();
      parsedTree.Set(parsed);
      current = newSystem();
      currentTree.Set(current);
    } catch (...) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "Exception in creating newSystem()");
      log.line(*this, kEntryLineFormat, "Exception in creating newSystem()");
      parsed = nullptr;
      current = nullptr;
    }
    if (parsed != nullptr) parsed->buildChildren(parser);
    if (current != nullptr) current->buildChildren(this, ret);
    if (parsed != nullptr) parsedSystem.Set(parsedTree);
    if (current != nullptr) curSystem.Set(currentTree);
    // Without a live tree there is nothing to play onto either.
    const char* missing = parsed == nullptr ? "NULL newParsedSystem" : current == nullptr ? "NULL currentSystem" : nullptr;
    if (missing != nullptr) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "%s", missing);
      log.line(*this, kEntryLineFormat, missing);
      ret.setResource();
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Resource Error: %s ***", missing);
      return ret;
    }
    ret = current->compareConfig(this, *parsed, *current, logFile, force, slotIDFlag);
  } catch (...) {
    captured();
  }
  return ret;
}

STOR_NAMESPACE_END
