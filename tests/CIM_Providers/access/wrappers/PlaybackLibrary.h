#pragma once
// A recording library that notes what configuration playback receives and
// answers as scripted.

#include <string>

#include "tests/CIM_Providers/access/wrappers/RecordingLibrary.h"

namespace accesstest {

class PlaybackLibrary : public RecordingLibrary {
 public:
  STORLIB_NS::Ret playConfig(char** text, long size, STORLIB_NS::EnumForceOption force, char* logFile,
                             bool slotIDFlag) override {
    calls.push_back({"playConfig", 0, 0});
    received = {*text, size, force, logFile, slotIDFlag};
    return STORLIB_NS::Ret(refuse ? -2 : 0);
  }
  struct Received {
    std::string text;
    long size = 0;
    int force = -1;
    std::string logFile;
    bool slotIDFlag = false;
  } received;
  bool refuse = false;
};

}  // namespace accesstest
