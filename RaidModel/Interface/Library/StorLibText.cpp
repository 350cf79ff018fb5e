#include "RaidLib/Util/StorLib.h"

// The library object's text hand-over: configuration XML of the live tree in
// arrays that the caller releases, and the local time stamp.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kTimeStampLength = 26;

// The bad-parameter answer of a text operation given no place to store.
bool isMissingTarget(EnumStorLibType type, char** pXmlOUT, Ret& ret) {
  if (pXmlOUT != nullptr) return false;
  StorErrorPrintf(type, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "pXmlOUT==NULL", 0);
  ret.setBadParam(0);
  return true;
}

}  // namespace

void StorLib::handOverText(System* tree, char** pXmlOUT, bool userForm, bool logText) {
  char* text = nullptr;
  XMLWriter writer(&text);
  if (userForm) {
    writer.writeUserConfigTree(tree);
  } else {
    writer.writeTree(tree);
  }
  const size_t size = static_cast<uint32_t>(writer.getBuffSize());
  // The writer counts what it wrote (its text holds no NUL), so the
  // megabyte of a live configuration is not measured again here or in the
  // configuration log.
  const size_t length = text != nullptr ? static_cast<size_t>(writer.getStrSize()) : 0;
  char* copy = new char[std::max(size, length + 1)];
  if (text != nullptr) {
    std::memcpy(copy, text, length + 1);
  } else {
    copy[0] = '\0';
  }
  delete[] *pXmlOUT;
  *pXmlOUT = copy;
  if (logText) StorConfigPrintf(storlibType, copy, length);
}

Ret StorLib::buildAndHandOver(char** pXmlOUT, bool userForm) {
  Ret ret;
  if (isMissingTarget(storlibType, pXmlOUT, ret)) return ret;
  try {
    if (!buildFreshTree(ret)) return ret;
    handOverText(curSystem.GetSystem(), pXmlOUT, userForm, true);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

Ret StorLib::getSystemConfig(char** pXmlOUT) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getSystemConfig(char** pXmlOUT)");
  return buildAndHandOver(pXmlOUT, false);
}

Ret StorLib::getUserConfig(char** pXmlOUT) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getUserConfig(char** pXmlOUT)");
  return buildAndHandOver(pXmlOUT, true);
}

Ret StorLib::getXmlConfig(char** pXmlOUT) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getXmlConfig(char** pXmlOUT)");
  Ret ret;
  if (isMissingTarget(storlibType, pXmlOUT, ret)) return ret;
  try {
    // A reference of its own, so the tree outlives a replacement while it is
    // written.
    RefSystem tree(curSystem.GetSystem());
    if (!tree) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "curSystem==NULL", 0);
      ret.setBadParam(0);
      return ret;
    }
    handOverText(tree.GetSystem(), pXmlOUT, false, true);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

Ret StorLib::getCachedSystemConfig(char** pXmlOUT) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getCachedSystemConfig(char** pXmlOUT)");
  Ret ret;
  if (isMissingTarget(storlibType, pXmlOUT, ret)) return ret;
  try {
    System* current = curSystem.GetSystem();
    if (current == nullptr || current->getChildCount() == 0) {
      if (!buildFreshTree(ret)) return ret;
    }
    RefSystem tree(curSystem.GetSystem());
    if (!tree) return ret;
    handOverText(tree.GetSystem(), pXmlOUT, false, false);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

Ret StorLib::freeBuffer(void* buffer) {
  delete[] static_cast<char*>(buffer);
  return Ret(0);
}

char* StorLib::getTime(char* buffer) { return timeStamp(buffer); }

char* StorLib::timeStamp(char* buffer) {
  if (buffer == nullptr) return buffer;
  const time_t now = clockNow();
  struct tm local;
  char text[32];
  if (localtime_r(&now, &local) != nullptr && asctime_r(&local, text) != nullptr) {
    setRecordTerminatedText(buffer, 0, kTimeStampLength + 1, text);
  }
  // From the line end (or the end of the present text) up to index 25,
  // blanks; the terminator at 26.
  size_t length = strnlen(buffer, kTimeStampLength + 1);
  if (length > 0 && buffer[length - 1] == '\n') --length;
  for (size_t i = length; i < kTimeStampLength; ++i) buffer[i] = ' ';
  buffer[kTimeStampLength] = '\0';
  return buffer;
}

STOR_NAMESPACE_END
