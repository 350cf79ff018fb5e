#include "RaidModel/Implementation/Qel/Logs/QelLogFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidLib/Util/osFileWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// "/>\n", its NUL and the byte the forced end leaves free behind them.
constexpr unsigned long kForcedEndRoom = 5;

}  // namespace

std::string qelMonitorLogFileName(unsigned long controllerID, const char* suffix) {
  char name[STORDBG_FILE_PATH_SIZE + 64];
  std::snprintf(name, sizeof name, "%s%s %lu %s", gStorDebugFilePath, "Controller", controllerID + 1, suffix);
  return name;
}

bool qelWriteFileReplacing(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  ::unlink(temporary.c_str());
  {
    osFileWriter file;
    if (!file.OpenSafe(temporary.c_str(), "w+")) return false;
    if (file.Write(text.data(), text.size()) != text.size()) {
      file.Close();
      ::unlink(temporary.c_str());
      return false;
    }
    file.Close();
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool qelPutEmptyElementForced(VStream& stream, const std::string& element, unsigned long* size) {
  const std::string text = element + "/>\n";
  if (stream.length + text.size() + VStream::reserve <= stream.size) {
    stream.PutBytes(text.data(), text.size());
    if (stream.length < stream.size) stream.data[stream.length] = '\0';
    if (size != nullptr) *size = stream.length;
    return true;
  }
  // The forced end goes over the text from the capacity less its four bytes
  // and one more on; a smaller buffer has no room for it.
  if (stream.size < kForcedEndRoom) {
    stream.Discard();
    if (stream.data != nullptr && stream.size != 0) stream.data[0] = '\0';
    if (size != nullptr) *size = 0;
    return false;
  }
  // No room for the whole element: its end goes into the last bytes.
  if (stream.length + VStream::reserve < stream.size) {
    stream.PutBytes(element.data(), std::min(element.size(), stream.size - stream.length - VStream::reserve));
  }
  const size_t at = std::min<size_t>(stream.size - kForcedEndRoom, stream.length);
  memcpy(stream.data + at, "/>\n", 4);
  stream.length = at + 3;
  if (size != nullptr) *size = stream.length;
  return true;
}

STOR_NAMESPACE_END
