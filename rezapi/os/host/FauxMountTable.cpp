/*
 * Answers whether a disk or one of its partitions appears in the mount table. The table is read in
 * chunks that may split a line anywhere, so the scanner carries the partial line from one feed to
 * the next. Scanning stops at the first match, and finish must follow the last feed so that an
 * unterminated line is judged too.
 */
#include "rezapi/os/host/FauxMountTable.h"

#include <ctype.h>
#include <fcntl.h>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/os/driver/OsDriver.h"

STOR_NAMESPACE_BEGIN

FauxMountTableScan::FauxMountTableScan(const std::string& disk)
    : disk_(disk.find('/') == std::string::npos ? "/dev/" + disk : disk) {}

void FauxMountTableScan::feed(const char* bytes, size_t size) {
  for (size_t i = 0; i < size && !found_; ++i) {
    if (bytes[i] == '\n') {
      endLine();
    } else if (line_.size() < kMaxKept) {
      line_.push_back(bytes[i]);
    }
  }
}

bool FauxMountTableScan::finish() {
  if (!found_ && !line_.empty()) endLine();
  return found_;
}

void FauxMountTableScan::endLine() {
  size_t start = 0;
  while (start < line_.size() && isspace(static_cast<unsigned char>(line_[start]))) ++start;
  size_t end = start;
  while (end < line_.size() && !isspace(static_cast<unsigned char>(line_[end]))) ++end;
  if (namesDisk(line_.substr(start, end - start))) found_ = true;
  line_.clear();
}

// A device shorter than the disk name fails the comparison. For /dev/sdc, /dev/sdc1 matches but
// /dev/sdca does not, since whatever follows must be digits. A bare /dev/ comes from an empty name
// and matches nothing.
bool FauxMountTableScan::namesDisk(const std::string& device) const {
  if (disk_ == "/dev/" || device.compare(0, disk_.size(), disk_) != 0) return false;
  for (size_t i = disk_.size(); i < device.size(); ++i) {
    if (!isdigit(static_cast<unsigned char>(device[i]))) return false;
  }
  return true;
}

int faos_ContainerIsMounted(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  FauxDescriptor fd(osDriver().open(systemPath("/etc/mtab").c_str(), O_RDONLY, 0));
  if (!fd.valid()) return 0;
  FauxMountTableScan scan(name);
  char chunk[1024];
  for (;;) {
    const ssize_t got = osDriver().read(fd.get(), chunk, sizeof chunk);
    if (got <= 0) break;
    scan.feed(chunk, static_cast<size_t>(got));
    if (scan.found()) return 1;
  }
  return scan.finish() ? 1 : 0;
}

STOR_NAMESPACE_END
