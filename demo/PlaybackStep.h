#pragma once
// Configuration playback as the demo shows it on the lab machine: a mirror
// made on kes0 through the RAID library, the configuration of both
// controllers (kes0 and the older kes1) saved to a file, then played back
// onto a fresh lab machine, its drives empty, with a one-line verdict (what
// was recreated, or where the playback stopped).

#include <string>

namespace demo {

// On the lab machine now installed: makes the mirror and saves the
// configuration to `savedPath`. Empty on success, else what went wrong.
std::string saveLabConfiguration(const std::string& savedPath);

// On the fresh machine now installed: plays the saved configuration back,
// logging to `logPath`, and answers the verdict line.
std::string playBackSaved(const std::string& savedPath, const std::string& logPath);

// The demo's step in two halves: on the lab machine now installed, the
// mirror made and the configuration saved (false when that failed, which is
// said); then a fresh lab machine installed for the playback and its verdict
// (false when the playback stopped).
bool showLabSaved(const std::string& savedPath);
bool showPlaybackOntoFreshLab(const std::string& savedPath, const std::string& logPath);

}  // namespace demo
