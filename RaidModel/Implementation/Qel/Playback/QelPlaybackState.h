#pragma once
// The library-wide state of a configuration playback: one instance in the
// library, owned by the playback that runs (one at a time).

#include <vector>

#include "RaidLib/Util/EnumForceOption.h"

STOR_NAMESPACE_BEGIN

class LogicalDrive;

struct QelPlaybackState {
  // Time stamp of the playback log, rewritten before every log line.
  char timeEntry[27] = {};
  // The force option of the running playback.
  EnumForceOption force = FORCE_NONE;
  // Some failure was logged and tolerated under the force option.
  bool retFlag = false;
  // The safety check has already logged why it failed.
  bool retFlagSafeConfig = false;
  // The SATA NCQ setting of a controller was changed.
  bool ncqFlag = false;
  // The second-level logical drives of the RAID volume being checked or
  // created (input objects, not owned).
  std::vector<LogicalDrive*> logicalNumVector;
};

// The library's one instance.
QelPlaybackState& qelPlaybackState();

STOR_NAMESPACE_END
