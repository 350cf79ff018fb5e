#pragma once
// Whether the host has a container's disk mounted: the mount table is read
// line by line and a line counts when its device field is the disk itself or
// one of its partitions (the disk's name followed by digits). Lines of any
// length are taken; only their first kMaxKept bytes are looked at.

#include <stddef.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class FauxMountTableScan {
 public:
  static constexpr size_t kMaxKept = 4096;

  // disk: "/dev/sdc", or a bare name ("sdc") taken as the node under /dev.
  explicit FauxMountTableScan(const std::string& disk);
  // Feeds the next bytes of the table.
  void feed(const char* bytes, size_t size);
  // Ends the table (its last line may lack a newline); true when a line named
  // the disk.
  bool finish();
  bool found() const { return found_; }

 private:
  void endLine();
  bool namesDisk(const std::string& device) const;

  std::string disk_;
  std::string line_;
  bool found_ = false;
};

// 1 when "/etc/mtab" names the disk or one of its partitions; 0 for an empty
// name or an unreadable table.
int faos_ContainerIsMounted(const char* name);

STOR_NAMESPACE_END
