#include "RaidLib/Util/StorLib.h"

// The tiering library's configuration playback of the library object.

#include <cstdio>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Interface/Library/PlaybackEntryLog.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

namespace {

const char* const kLineFormat = "%s   %s. \n";

}  // namespace

Ret StorLib::playConfig(char** pXmlIN, long buffersize, EnumForceOption, char* logFile, bool) {
  Ret ret;
  PlaybackEntryLog log(logFile);
  if (!log.isOpen()) {
    std::printf("\n %s \n", "Unable to find log file");
    ret.setReturn(1);
    return ret;
  }
  try {
    if (pXmlIN == nullptr || *pXmlIN == nullptr) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "NULL Input XML file");
      log.line(*this, "%s   %s.\n", "NULL Input XML file");
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "pXmlIN==NULL", 0);
      ret.setBadParam(0);
      return ret;
    }
    System* parsed = nullptr;
    System* current = nullptr;
    // Each tree is held as soon as it is made, so that both are released on
    // every path: a family's newSystem() lets the system it made last go, so
    // the parsed tree must be held before the live one is made.
    RefSystem parsedTree;
    RefSystem currentTree;
    try {
      parsed = newSystem();
      parsedTree.Set(parsed);
      current = newSystem();
      currentTree.Set(current);
    } catch (...) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "Exception in creating newSystem()");
      log.line(*this, kLineFormat, "Exception in creating newSystem()");
    }
    if (parsed != nullptr) {
      SimpleXmlParser parser(*pXmlIN, playbackTextLength(*pXmlIN, buffersize));
      parsed->buildChildren(parser);
      parsedSystem.Set(parsedTree);
    }
    if (current != nullptr) {
      current->buildChildren(this, ret);
      curSystem.Set(currentTree);
    }
    const char* missing = parsed == nullptr ? "NULL newParsedSystem" : current == nullptr ? "NULL currentSystem" : nullptr;
    if (missing != nullptr) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "%s", missing);
      log.line(*this, kLineFormat, missing);
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Resource Error: %s ***", missing);
      ret.setResource();
      return ret;
    }
    ret.setReturn(1);
    log.line(*this, kLineFormat, "The Adapter is not QEL type");
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "Exception Captured");
    log.line(*this, kLineFormat, "Exception Captured");
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

STOR_NAMESPACE_END
