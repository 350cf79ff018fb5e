#pragma once
// The host's view of the simulated controllers' containers, as the kernel
// driver and the Linux SCSI layer would give it: each container the driver
// knows (configured, online, below the controller's host-visible limit) has
// a disk at channel 0, target = container number, lun 0 of the controller's
// SCSI host. An attached disk has its node /dev/sdX (answering
// SCSI_IOCTL_GET_IDLUN, BLKRRPART and reads) and its sysfs device directory
// with the block entry; writes to the host's "scan" file and to
// "/proc/scsi/scsi" attach and remove disks; the driver's query-disk and
// delete-disk requests are answered from here.

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimFileSystem.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimHostDisk {
  int controller = 0;
  int host = 0;
  uint32_t container = 0;
  int bus = 0;
  int target = 0;
  int lun = 0;
  std::string name;         // sdX while attached
  bool attached = false;
  bool mapped = false;      // the driver knows the disk's name (after its first I/O)
  bool open = false;        // the host has the disk open or mounted
  bool deleted = false;     // the driver has deleted the disk
  std::string driverName;   // when set, the name the driver reports instead
  unsigned reads = 0;
  unsigned rereads = 0;
};

class SimHostDisks {
 public:
  static constexpr unsigned kDiskMajor = 8;

  explicit SimHostDisks(SimFileSystem& fs) : fs_(fs) {}

  // Whether the disk of a container the driver knows at first sight is
  // already on the host (as at start-up); off, it waits for a scan.
  void setAttachAtStart(bool on) { attachAtStart_ = on; }
  // A container the driver knows (called for each before every host request).
  void know(int controller, int host, uint32_t container);

  SimHostDisk* find(int controller, uint32_t container);
  const std::vector<SimHostDisk>& disks() const { return disks_; }
  void attach(SimHostDisk& disk);
  void detach(SimHostDisk& disk);

  // REZCTL_QUERY_DISK (48-byte record in place) and REZCTL_DELETE_DISK (8
  // bytes); 0 or an errno.
  int query(int controller, bool known, unsigned char* record);
  int deleteDisk(int controller, const unsigned char* record);
  // The disk behind a node path, or -1.
  int diskOfNode(const std::string& path) const;
  int diskIoctl(int disk, unsigned long request, void* arg);
  ssize_t diskRead(int disk, void* buffer, size_t size);
  // A write to a host's scan file or to "/proc/scsi/scsi"; 0 or an errno.
  // False from isHostControlFile for other paths.
  static bool isHostControlFile(const std::string& path);
  int hostWrite(const std::string& path, const std::string& text);

 private:
  std::string freeName() const;
  std::string targetDirectory(const SimHostDisk& disk) const;
  SimHostDisk* atAddress(int host, int bus, int target, int lun);

  SimFileSystem& fs_;
  std::vector<SimHostDisk> disks_;  // never shortened: a disk keeps its index
  // Index into disks_ by controller and container; every host request looks
  // each known container up, so a scan of disks_ would grow with its square.
  std::map<std::pair<int, uint32_t>, size_t> byContainer_;
  // Index into disks_ of the attached disks by name: every open of a disk
  // node and every attach looks a name up (hashed: a host probes every sd
  // name for each container, so the lookup is on the path of each probe).
  std::unordered_map<std::string, size_t> attachedByName_;
  bool attachAtStart_ = true;
};

}  // namespace rezsim
STOR_NAMESPACE_END
