#pragma once
// Host-driven drive blinking for controllers whose firmware cannot blink a
// drive: one detached worker per drive reads random blocks in bursts (three
// reads 333 ms apart per cycle) so that the drive's activity light flickers,
// for a number of cycles or until told to stop.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct REZ_BLINK_MANAGER;

struct tag_Blinker_Control_Entry {
  tag_Blinker_Control_Entry* pNext;
  tag_Blinker_Control_Entry** ppPrev;
  uint32_t cycles;  // 0xFFFFFFFF: until stopped
  REZ_STORAGE_DEVICE device;
};

enum : uint32_t { BLINK_UNTIL_STOPPED = 0xFFFFFFFFu, BLINK_READS_PER_CYCLE = 3, BLINK_READ_PAUSE_MS = 333 };

struct REZ_BLINK_MANAGER {
  REZ_BLINK_MANAGER();
  // Stops every worker and waits for them (polling every 400 ms).
  ~REZ_BLINK_MANAGER();
  REZ_BLINK_MANAGER(const REZ_BLINK_MANAGER&) = delete;
  REZ_BLINK_MANAGER& operator=(const REZ_BLINK_MANAGER&) = delete;

  // Starts, changes or stops the blinking of a drive; 1. Throws the device
  // lookup's status, 91 or 493.
  unsigned int BlinkDrive(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, uint32_t cycles);
  int IsDriveBlinking(const REZ_STORAGE_DEVICE* device);
  tag_Blinker_Control_Entry* LocateDeviceEntry(const REZ_STORAGE_DEVICE* device);
  void AddDeviceEntry(tag_Blinker_Control_Entry* entry);
  void UnlinkAndFreeEntry(tag_Blinker_Control_Entry* entry);
  // Workers started and not yet ended, read under the mutex.
  uint32_t workers();

  uint32_t nWorkers = 0;
  tag_Blinker_Control_Entry* pHead = nullptr;
  void* hMutex = nullptr;
  REZAPI_CONTEXT* pContext = nullptr;
};

void* FAB_WorkerRoutine(void* arg);

// Whether the controller knows the drive: 1, or the status of the lookup.
unsigned int RezBlinkLookupDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device);

// The slice of a drive: sub-command 154, or the cached device list on
// controllers that describe their configuration by logical and physical
// devices. 0xFFFFFFFF when not found and not required; 12 thrown when
// required.
uint32_t CT_GetSliceFromDriveHandle(REZAPI_CONTEXT* ctx, uint32_t handle, int mustExist, uint32_t* flag);
uint32_t CT_GetNewSliceFromDriveHandle(REZAPI_CONTEXT* ctx, uint32_t handle, int mustExist, uint32_t* flag);

STOR_NAMESPACE_END
