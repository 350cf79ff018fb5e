#pragma once
// The server step of the demo: the live configuration of every controller
// read by the RAID library object, summed up as tables (logical drives with
// level, size, state and members; drives with slot, size and state) and
// written whole as configuration XML to a file.

#include <string>

namespace qel {
class StorLib;
}

namespace demo {

// Reads the live configuration through `lib` and writes its XML text to
// `path`. Empty on success, else what went wrong.
std::string writeLiveConfiguration(qel::StorLib& lib, const std::string& path);

// The tables of the tree `lib` read last, then the file written; false when
// the configuration could not be read or written.
bool showLiveConfiguration(const std::string& xmlPath);

}  // namespace demo
