#pragma once
// The playback log as the library object's playback entry writes it: the
// caller's file opened for appending, closed on every path, one line per
// step with the library object's time stamp first.

#include <cstdio>
#include <cstring>

#include "RaidLib/Util/StorLib.h"

STOR_NAMESPACE_BEGIN

class PlaybackEntryLog {
 public:
  explicit PlaybackEntryLog(const char* path) : file(path != nullptr ? std::fopen(path, "a") : nullptr) {}
  ~PlaybackEntryLog() {
    if (file != nullptr) std::fclose(file);
  }
  PlaybackEntryLog(const PlaybackEntryLog&) = delete;
  PlaybackEntryLog& operator=(const PlaybackEntryLog&) = delete;

  bool isOpen() const { return file != nullptr; }
  // format holds two %s: the time stamp, then text.
  void line(StorLib& lib, const char* format, const char* text) {
    char stamp[27] = {};
    std::fprintf(file, format, lib.getTime(stamp), text);
    std::fflush(file);
  }

 private:
  FILE* file;
};

// The bytes of the caller's text that the parser may read: never past its
// terminator, whatever size the caller names.
inline unsigned long playbackTextLength(const char* text, long buffersize) {
  if (buffersize <= 0) return 0;
  const void* end = std::memchr(text, '\0', static_cast<size_t>(buffersize));
  return end != nullptr ? static_cast<unsigned long>(static_cast<const char*>(end) - text)
                        : static_cast<unsigned long>(buffersize);
}

STOR_NAMESPACE_END
