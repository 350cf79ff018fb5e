#pragma once
// Configuration playback as the demo shows it, on a pair of simulated
// controllers with the same sixteen drives: controller A's configuration
// (two logical drives) saved to a file, then played back onto controller B,
// still empty, with a one-line verdict (what was recreated, or where the
// playback stopped).

#include <string>

// The saved configuration and the playback log go to `files`.
void showPlayback(const std::string& files);
