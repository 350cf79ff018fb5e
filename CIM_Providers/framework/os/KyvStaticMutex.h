#pragma once
// A recursive mutex kept in a module's static storage rather than on the
// heap, for the module's process-wide locks: it is never destroyed, so a
// thread that a stop left running, or the process's end, still finds it, and
// it goes with the module's image when the module is unloaded, leaving
// nothing behind.
//   KyvStaticMutexStorage storage;
//   KyvMutexHandle lock = KyvMutexInitIn(&storage);
#include "CIM_Providers/framework/os/KyvOs.h"

struct KyvStaticMutexStorage {
  alignas(16) unsigned char bytes[64];
};

// Made in place, as KyvMutexInit makes one; null when the C library refuses.
// Never hand it to KyvMutexDelete.
KyvMutexHandle KyvMutexInitIn(KyvStaticMutexStorage* storage);
