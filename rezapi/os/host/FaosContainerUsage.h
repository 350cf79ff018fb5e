#pragma once
// How the host uses a container (REZ_CONTAINER_USAGE). This system's OS layer
// answers with the UX values; the others belong to other hosts and to the
// container information records.

enum REZ_CONTAINER_USAGE : int {
  REZ_CU_NONE = 0,
  REZ_CU_RESERVED1 = 1,
  REZ_CU_MULTI_PARTTN = 2,
  REZ_CU_NOT_AVAILABLE = 3,
  REZ_CU_UNKNOWN = 4,
  REZ_CU_RESERVED2 = 5,
  REZ_CU_SNAPSHOT_DEAD = 6,
  REZ_CU_NTFS = 7,
  REZ_CU_FAT = 8,
  REZ_CU_HPFS = 9,
  REZ_CU_BUSY = 10,
  REZ_CU_NETWARE = 11,
  REZ_CU_UX_VALID = 12,      // the driver knows the container and its disk
  REZ_CU_UX_OPEN = 13,       // the host has the disk open (or mounted)
  REZ_CU_UX_DELETED = 14,    // the driver has deleted the disk
  REZ_CU_UX_UNMAPPED = 16,   // the driver knows the container but no disk name
  REZ_CU_UX_UNKNOWN = 17     // the driver does not know the container
};
