#pragma once
// Firmware image files for drives and enclosures: read whole, as raw bytes,
// through the OS seam; and the nine error-log lines that describe a failed
// download command.

#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

enum class FirmwareFileRead {
  Read,        // the whole file is in the buffer
  Missing,     // no such regular file, or it cannot be opened
  NoMemory,    // no storage for its size (an empty file included)
  ShortRead,   // fewer bytes than its size could be read
};

// Reads the file named by path (built through the path seam) into image,
// which takes the file's size; bytesRead receives what was read.
FirmwareFileRead readFirmwareFile(const char* path, Buffer& image, unsigned long& bytesRead);

// The error-log lines of a failed download command, from its Ret; the last
// line's label differs between drives and enclosures.
void firmwareFailureLines(const Ret& failed, const char* qualifierLabel);

// Big-endian fields of a command descriptor block.
void putBigEndian(Buffer& cdb, unsigned long at, unsigned long bytes, unsigned long value);

STOR_NAMESPACE_END
