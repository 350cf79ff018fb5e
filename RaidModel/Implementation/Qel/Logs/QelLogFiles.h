#pragma once
// What the controller-log writers that leave their text in files share: the
// per-controller file name under the debug-log directory, the replacing
// write, and the empty "ControllerLog" element that names the files and is
// forced into the caller's buffer.

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class VStream;

// The debug-log directory, "Controller", the controller's ID + 1 and the
// suffix ("Monitor_log.txt").
std::string qelMonitorLogFileName(unsigned long controllerID, const char* suffix);

// Writes the text to a file of its own next to path and moves it into
// place, so that a link at path is replaced rather than followed and no
// reader sees half a file. False when the file could not be written.
bool qelWriteFileReplacing(const std::string& path, const std::string& text);

// Appends element (an unclosed start tag) and "/>\n" when it fits with the
// stream's reserve; else the end "/>\n" and its NUL go over the last bytes
// of the text. Reports the text's length in size. False, with the text
// dropped and a length of 0, when the buffer is too small even for the end.
bool qelPutEmptyElementForced(VStream& stream, const std::string& element, unsigned long* size);

STOR_NAMESPACE_END
