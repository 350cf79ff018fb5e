/*
 * Keeps one entry per controller and container and shows the attached ones as block devices in the
 * simulated file system. know() creates the entries; attach() and detach() then keep the /dev
 * node, the sysfs directory and the name index in step with the attached flag. The driver's query
 * and delete requests find a disk by container, host writes find it by SCSI address, and node
 * access finds it by name and then by index into disks_. Deleting only marks a disk: it stays
 * attached until a host write removes it, and the mark keeps host writes from attaching it again.
 */
#include "sim/machine/SimHostDisks.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr unsigned long kGetIdLun = 0x5382;
constexpr unsigned long kReReadPartitions = 0x125F;

std::string hostDevice(int host) { return "/sys/class/scsi_host/host" + std::to_string(host) + "/device"; }

}  // namespace

// Safe to repeat for a known container: it then changes nothing, unless the disk was both deleted
// and detached. Such a disk becomes attachable again but is not attached here, so it waits for a
// host write. A new entry may reallocate disks_, so pointers from find() must not be kept across
// this call.
void SimHostDisks::know(int controller, int host, uint32_t container) {
  if (SimHostDisk* disk = find(controller, container)) {
    // A container made again at a number whose disk the driver deleted.
    if (disk->deleted && !disk->attached) {
      disk->deleted = false;
      disk->mapped = false;
    }
    return;
  }
  SimHostDisk disk;
  disk.controller = controller;
  disk.host = host;
  disk.container = container;
  disk.target = static_cast<int>(container);
  // The size before the push is the index the new entry gets.
  byContainer_[{controller, container}] = disks_.size();
  disks_.push_back(disk);
  if (attachAtStart_) {
    // Passes the stored entry, not the local copy, because attach() works out the index from the
    // address.
    attach(disks_.back());
    disks_.back().mapped = true;
  }
}

SimHostDisk* SimHostDisks::find(int controller, uint32_t container) {
  const auto at = byContainer_.find({controller, container});
  return at == byContainer_.end() ? nullptr : &disks_[at->second];
}

SimHostDisk* SimHostDisks::atAddress(int host, int bus, int target, int lun) {
  for (SimHostDisk& d : disks_) {
    if (d.host == host && d.bus == bus && d.target == target && d.lun == lun) return &d;
  }
  return nullptr;
}

// Returns the first unused name in the order sda to sdz, then sdaa to sdzz. The character before
// 'a' stands for no first letter. Names of detached disks are free again.
std::string SimHostDisks::freeName() const {
  auto taken = [this](const std::string& name) { return attachedByName_.count(name) != 0; };
  for (char first = 'a' - 1; first <= 'z'; ++first) {
    for (char second = 'a'; second <= 'z'; ++second) {
      std::string name = "sd";
      if (first >= 'a') name += first;
      name += second;
      if (!taken(name)) return name;
    }
  }
  return "sdzz";
}

std::string SimHostDisks::targetDirectory(const SimHostDisk& d) const {
  return hostDevice(d.host) + "/target" + std::to_string(d.host) + ":" + std::to_string(d.bus) + ":" +
         std::to_string(d.target);
}

void SimHostDisks::attach(SimHostDisk& d) {
  if (d.attached) return;
  d.attached = true;
  d.name = freeName();
  // Valid only for a reference into disks_. Name and index are independent: if sda is free when
  // the disk at index 2 attaches, that disk becomes sda with minor 32, as each index spans 16
  // minors.
  const unsigned index = static_cast<unsigned>(&d - disks_.data());
  attachedByName_[d.name] = index;
  fs_.addNode("/dev/" + d.name, SimNode::Kind::BlockDevice, kDiskMajor, 16 * index);
  const std::string address = std::to_string(d.host) + ":" + std::to_string(d.bus) + ":" + std::to_string(d.target) +
                              ":" + std::to_string(d.lun);
  fs_.addDirectory(targetDirectory(d) + "/" + address + "/block/" + d.name);
}

void SimHostDisks::detach(SimHostDisk& d) {
  if (!d.attached) return;
  // Both removals come before the name is cleared, since the node path and the index key are built
  // from it. The mapped flag is left as it is.
  fs_.remove("/dev/" + d.name);
  fs_.removeTree(targetDirectory(d));
  attachedByName_.erase(d.name);
  d.attached = false;
  d.name.clear();
}

// An unknown container is no error: only the valid word is written, as 0, and the call still
// returns 0. Otherwise the record is filled from the entry, with the open flag reported as locked.
int SimHostDisks::query(int controller, bool known, unsigned char* record) {
  const uint32_t container = recordU32(record, QUERY_DISK_OFFSET_CONTAINER);
  SimHostDisk* d = known ? find(controller, container) : nullptr;
  setRecordU32(record, QUERY_DISK_OFFSET_VALID, d != nullptr ? 1 : 0);
  if (d == nullptr) return 0;
  setRecordU32(record, QUERY_DISK_OFFSET_BUS, static_cast<uint32_t>(d->bus));
  setRecordU32(record, QUERY_DISK_OFFSET_TARGET, static_cast<uint32_t>(d->target));
  setRecordU32(record, QUERY_DISK_OFFSET_LUN, static_cast<uint32_t>(d->lun));
  setRecordU32(record, QUERY_DISK_OFFSET_INSTANCE, static_cast<uint32_t>(d->host));
  setRecordU32(record, QUERY_DISK_OFFSET_LOCKED, d->open ? 1 : 0);
  setRecordU32(record, QUERY_DISK_OFFSET_DELETED, d->deleted ? 1 : 0);
  const bool named = d->attached && d->mapped;
  // A set driverName wins even for a detached disk. Without it, the name shows only when the disk
  // is attached and mapped; an empty name is reported as unmapped.
  const std::string name = !d->driverName.empty() ? d->driverName : named ? d->name : std::string();
  memset(record + QUERY_DISK_OFFSET_NAME, 0, QUERY_DISK_NAME_SIZE);
  memcpy(record + QUERY_DISK_OFFSET_NAME, name.data(), name.size() < QUERY_DISK_NAME_SIZE ? name.size() : QUERY_DISK_NAME_SIZE);
  setRecordU32(record, QUERY_DISK_OFFSET_UNMAPPED, name.empty() ? 1 : 0);
  return 0;
}

int SimHostDisks::deleteDisk(int controller, const unsigned char* record) {
  SimHostDisk* d = find(controller, recordU32(record, DELETE_DISK_OFFSET_CONTAINER));
  // The record's disk word must be 0, or the request fails like one for an unknown container.
  if (d == nullptr || recordU32(record, DELETE_DISK_OFFSET_DISK) != 0) return ENXIO;
  // The disk stays busy while the host uses it.
  if (d->open) return EBUSY;
  d->deleted = true;
  return 0;
}

int SimHostDisks::diskOfNode(const std::string& path) const {
  static const char kDev[] = "/dev/";
  const size_t prefix = sizeof kDev - 1;
  if (path.compare(0, prefix, kDev) != 0) return -1;
  // The whole rest of the path must be a disk name, so /dev/sda1 does not find sda.
  const auto at = attachedByName_.find(path.substr(prefix));
  return at == attachedByName_.end() ? -1 : static_cast<int>(at->second);
}

int SimHostDisks::diskIoctl(int disk, unsigned long request, void* arg) {
  SimHostDisk& d = disks_.at(static_cast<size_t>(disk));
  switch (request) {
    case kGetIdLun: {
      if (arg == nullptr) return EFAULT;
      // Packs one byte each, target lowest, then lun, bus and host: host 2, bus 0, target 5, lun 0
      // gives 0x02000005.
      const uint32_t address = (static_cast<uint32_t>(d.target) & 0xFF) | (static_cast<uint32_t>(d.lun) & 0xFF) << 8 |
                               (static_cast<uint32_t>(d.bus) & 0xFF) << 16 | (static_cast<uint32_t>(d.host) & 0xFF) << 24;
      setRecordU32(arg, 0, address);
      setRecordU32(arg, 4, static_cast<uint32_t>(disk + 1));
      return 0;
    }
    case kReReadPartitions:
      // The kernel keeps the table of a disk in use.
      if (d.open) return EBUSY;
      ++d.rereads;
      return 0;
    default:
      return ENOTTY;
  }
}

ssize_t SimHostDisks::diskRead(int disk, void* buffer, size_t size) {
  SimHostDisk& d = disks_.at(static_cast<size_t>(disk));
  ++d.reads;
  // The first read is what lets query() report the name of a disk attached by a scan. The data is
  // all zeros, whatever the size.
  d.mapped = true;
  memset(buffer, 0, size);
  return static_cast<ssize_t>(size);
}

bool SimHostDisks::isHostControlFile(const std::string& path) {
  if (path == "/proc/scsi/scsi") return true;
  const std::string prefix = "/sys/class/scsi_host/host";
  return path.compare(0, prefix.size(), prefix) == 0 && path.size() > 5 &&
         path.compare(path.size() - 5, 5, "/scan") == 0;
}

int SimHostDisks::hostWrite(const std::string& path, const std::string& text) {
  int host = 0;
  int bus = 0;
  int target = 0;
  int lun = 0;
  char end = 0;
  if (path == "/proc/scsi/scsi") {
    char verb[32] = {};
    // The sixth conversion captures the character after the lun, so "scsi add-single-device 0 0 3
    // 0" passes only when a newline follows directly.
    if (sscanf(text.c_str(), "scsi %31s %d %d %d %d%c", verb, &host, &bus, &target, &lun, &end) != 6 || end != '\n') {
      return EINVAL;
    }
    const bool add = strcmp(verb, "add-single-device") == 0;
    if (!add && strcmp(verb, "remove-single-device") != 0) return EINVAL;
    SimHostDisk* d = atAddress(host, bus, target, lun);
    // Adding at an address with no disk succeeds without effect, while removing there fails. A
    // deleted disk is likewise passed over by an add, but it can still be removed.
    if (d == nullptr) return add ? 0 : ENXIO;
    if (add && !d->deleted) attach(*d);
    if (!add) detach(*d);
    return 0;
  }
  if (sscanf(path.c_str(), "/sys/class/scsi_host/host%d/scan", &host) != 1) return EINVAL;
  // The line holds bus, target and lun, such as "0 3 0" and a newline; the host number comes from
  // the path. A scan that finds no disk, or a deleted one, still returns 0.
  if (sscanf(text.c_str(), "%d %d %d%c", &bus, &target, &lun, &end) != 4 || end != '\n') return EINVAL;
  SimHostDisk* d = atAddress(host, bus, target, lun);
  if (d != nullptr && !d->deleted) attach(*d);
  return 0;
}

}  // namespace rezsim
STOR_NAMESPACE_END
