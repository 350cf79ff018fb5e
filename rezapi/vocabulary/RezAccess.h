#pragma once
// Open modes of an adapter handle and the availability answer of the lock
// query.

enum REZ_ACCESS : unsigned int {
  REZ_ACC_READ_ONLY = 0,
  REZ_ACC_READ_WRITE = 1,
  REZ_ACC_LL_READ_ONLY = 2,
  REZ_ACC_LL_READ_WRITE = 3,
  REZ_ACC_SNAPSHOT = 4,
  REZ_ACC_LL_SNAPSHOT = 5,
  REZ_ACC_UTILITY = 6,
  REZ_ACC_UNKNOWN = 7,
  REZ_KES_CLUSTER_MANAGER = 8,
  REZ_KES_LL_CLUSTER_MANAGER = 9
};

enum REZ_ADAPTER_AVAIL_TYPE : unsigned int {
  REZ_AVL_UNKNOWN = 1,
  REZ_AVL_READ_ONLY = 2,
  REZ_AVL_READ_WRITE = 3
};
