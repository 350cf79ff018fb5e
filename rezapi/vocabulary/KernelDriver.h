#pragma once
// What the controller API relies on of the controller's kernel driver: its
// device nodes, its ioctl request numbers and the fixed records it exchanges.
// Whatever stands in the driver's place answers the same numbers and records.

#include <stddef.h>
#include <stdint.h>

// Device nodes /dev/kesN, N from 0 to 15, character devices whose major number
// is on the "kes" line of /proc/devices and whose minor number is N.
#define REZ_DEVICE_NODE_FORMAT "/dev/kes%d"
#define REZ_PROC_DEVICES "/proc/devices"
#define REZ_DRIVER_DEVICE_NAME "kes"
#define REZ_DRIVER_NAME "kestrix"
enum : int { REZ_MAX_ADAPTERS = 16 };

// Driver ioctls. Each returns 0 on success; any other result is a failure with
// the reason in errno.
enum : unsigned long {
  REZCTL_SENDFIB = 0x42008,                // a 512-byte FIB, reply in place
  REZCTL_SEND_LARGE_FIB = 0x42168,         // a FIB of any other size (2048 bytes)
  REZCTL_SEND_RAW_SRB = 0x4204C,           // a SCSI request to a drive; ENOTTY: unknown
  REZCTL_OPEN_GET_ADAPTER_FIB = 0x420D0,   // registers an AIF receive slot
  REZCTL_GET_NEXT_ADAPTER_FIB = 0x420D4,   // never blocks: EAGAIN none pending, EINVAL unknown slot
  REZCTL_CLOSE_GET_ADAPTER_FIB = 0x420D8,  // unregisters a slot
  REZCTL_MINIPORT_REV_CHECK = 0x420EC,     // revision record in, the driver's revision out
  REZCTL_GET_PCI_INFO = 0x4211C,           // PCI bus and slot
  REZCTL_VERSION_MATCH = 0x42164,          // version matching
  REZCTL_QUERY_DISK = 0x173,               // a container's host disk and address
  REZCTL_DELETE_DISK = 0x163               // removes a container's host disk; EBUSY: retry
};

// FIB header (all FIBs): 32 bytes before the data area.
enum : size_t {
  FIB_HEADER_SIZE = 32,
  FIB_OFFSET_STATE_FLAGS = 0,
  FIB_OFFSET_COMMAND = 4,
  FIB_OFFSET_STRUCT_TYPE = 6,
  FIB_OFFSET_SIZE = 8,
  FIB_OFFSET_FIB_SIZE = 10,
  FIB_OFFSET_HOST_WORD = 20,
  FIB_SMALL_SIZE = 512,
  FIB_LARGE_SIZE = 2048,
  AIF_FIB_SIZE = 512
};

// REZCTL_QUERY_DISK record (48 bytes), all words 32-bit.
enum : size_t {
  QUERY_DISK_RECORD_SIZE = 48,
  QUERY_DISK_OFFSET_CONTAINER = 0,
  QUERY_DISK_OFFSET_BUS = 4,
  QUERY_DISK_OFFSET_TARGET = 8,
  QUERY_DISK_OFFSET_LUN = 12,
  QUERY_DISK_OFFSET_VALID = 16,
  QUERY_DISK_OFFSET_LOCKED = 20,
  QUERY_DISK_OFFSET_DELETED = 24,
  QUERY_DISK_OFFSET_INSTANCE = 28,
  QUERY_DISK_OFFSET_NAME = 32,  // 10 characters, not always terminated
  QUERY_DISK_NAME_SIZE = 10,
  QUERY_DISK_OFFSET_UNMAPPED = 44
};

// REZCTL_DELETE_DISK record (8 bytes): disk number (always 0), container.
enum : size_t { DELETE_DISK_RECORD_SIZE = 8, DELETE_DISK_OFFSET_DISK = 0, DELETE_DISK_OFFSET_CONTAINER = 4 };
