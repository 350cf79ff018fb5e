#pragma once
// The status of every controller API operation: 1 is success, every other
// value a failure or an end marker. Inside the layer a failure travels as a
// thrown REZ_STATUS; the export frame turns it back into the result.

enum REZ_STATUS : unsigned int {
  REZ_STS_SUCCESS = 1,
  REZ_STS_NO_MORE_DEVICES = 10,
  REZ_STS_NOT_SUPPORTED = 31,
  REZ_STS_NOT_IMPLEMENTED = 66,
  REZ_STS_MINIPORT_DRV_TOO_NEW = 87,
  REZ_STS_OPENED_READ_WRITE = 134,
  REZ_STS_UX_INVALID_ADAPTER_TYPE = 473,
  REZ_STS_UX_LOCK_OPEN_FAILED = 475,
  REZ_STS_UX_LOCK_CLOSE_FAILED = 476,
  REZ_STS_UX_LOCK_CREATE_FAILED = 477,
  REZ_STS_UX_LOCK_FCNTL_FAILED = 478,
  REZ_STS_UX_IOCTL_FAILED = 479,
  REZ_STS_UX_DISK_OPEN = 480,
  REZ_STS_UX_AUTH_REQUIRED = 484,
  REZ_STS_UX_MUTEX_CREATE = 485,
  REZ_STS_UX_MUTEX_GET_LOCK = 486,
  REZ_STS_UX_MUTEX_RELEASE = 487,
  REZ_STS_UX_MUTEX_DESTROY = 488,
  REZ_STS_UX_SEMA_CREATE = 489,
  REZ_STS_UX_SEMA_WAIT = 490,
  REZ_STS_UX_SEMA_POST = 491,
  REZ_STS_UX_SEMA_DESTROY = 492,
  REZ_STS_UX_THREAD_CREATE = 493,
  REZ_STS_UX_DEBUG_FILE_OPEN = 502,
  REZ_STS_LAST = 746
};

// Status values the layer uses by number.
enum : unsigned int {
  REZ_STS_BUFFER_TOO_SMALL = 5,
  REZ_STS_GENERAL_FAILURE = 6,
  REZ_STS_BAD_PARAMETER = 7,
  REZ_STS_INVALID_HANDLE = 9,
  REZ_STS_NO_CONTAINER = 11,
  REZ_STS_DEVICE_NOT_FOUND = 12,
  REZ_STS_INVALID_OPERATION = 92,
  REZ_STS_TASK_NOT_FOUND = 100,
  REZ_STS_TASK_FINISHED = 111,
  REZ_STS_CHANGE_ACCESS_REQUIRED = 122,
  REZ_STS_QUERY_ACCESS_REQUIRED = 123,
  REZ_STS_FIB_ACCESS_REQUIRED = 124,
  REZ_STS_ADAPTER_PAUSED = 129,
  REZ_STS_PAUSED_AT_OPEN = 301,              // the open found the controller paused
  REZ_STS_CLUSTER_PARTNER_NOT_FOUND = 418,   // opened; its cluster partner is missing
  REZ_STS_NOT_ON_THIS_OS = 514  // a function of another host operating system
};

// Flash images and the flash update.
enum : unsigned int {
  REZ_STS_FLASH_MISMATCH = 587,
  REZ_STS_FLASH_VERIFY_FAILED = 588,
  REZ_STS_IMAGE_WRONG_CONTROLLER = 590,
  REZ_STS_IMAGE_FILE_MISSING = 591,
  REZ_STS_IMAGE_FILE_UNREADABLE = 592,
  REZ_STS_IMAGE_VERSIONS_DIFFER = 593,
  REZ_STS_IMAGE_PART_MISSING = 594,
  REZ_STS_IMAGE_CORRUPT = 595,
  REZ_STS_FIRMWARE_UNSUPPORTED = 603,
  REZ_STS_IMAGE_NOT_SUPPORTED_BY_BOARD = 745
};

// The controller refused a container change because a member carries
// metadata of an older form (creation and migration).
enum : unsigned int { REZ_STS_OBSOLETE_METADATA = 610 };

// Container cache settings and drive write-cache policies.
enum : unsigned int {
  REZ_STS_CONTAINER_LOCKED = 42,
  REZ_STS_CACHE_SET_FAILED = 321,
  REZ_STS_HIDDEN_CONTAINER_CACHE = 401,
  REZ_STS_DEVICE_CACHE_POLICY_REFUSED = 701
};

// Preparing drives for array use and operations on one physical device.
enum : unsigned int {
  REZ_STS_DISK_ALREADY_INITIALIZED = 20,
  REZ_STS_DISK_HAS_ACTIVE_CONTAINERS = 137,
  REZ_STS_TASK_RUNNING = 145,
  REZ_STS_DEVICE_TASK_RUNNING = 270,
  REZ_STS_VERIFY_NOT_STARTED = 518
};
