#pragma once
// REZAPI_CONTEXT: everything the controller API keeps about one open adapter
// handle between calls. The open creates it, the handle table maps the handle
// to it, every export finds it through its handle and the close deletes it.
// Fields that later users fill keep the names the rest of the layer uses.

#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <mutex>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/sync/CTaskCallbackManager.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"

STOR_NAMESPACE_BEGIN

struct REZ_PARTITION_CACHE;
struct REZ_BLINK_MANAGER;
struct FAUX_COMM_CONTEXT;
struct REZ_PHANTOM_CACHE;
struct REZ_DEAD_PARTITIONS;
struct REZ_PENDING_POOL_LIST;
class RezQelIoAdapterConfig;

// Called with (handle, event type, details or null, callback context); a
// result of 0 removes that event type from the mask.
typedef unsigned int (*REZ_GENERAL_CALLBACK)(void* handle, unsigned int eventType, void* details, void* context);
typedef void (*REZ_CONFIG_CHANGE_CALLBACK)(void* context);

struct REZ_RELATED_HANDLE {
  void* handle;
  uint32_t serialWord1;
  uint32_t serialWord2;
};

// One entry of the container uid cache.
struct REZ_CTR_UID {
  uint32_t container;
  uint32_t uid;
  uint32_t ownerSerial;
};

class REZAPI_CONTEXT {
 public:
  static constexpr int kMaxRelatedHandles = 16;
  static constexpr int kMaxChannels = 10;
  static constexpr int kRaid6OptionsSize = 340;
  static constexpr int kDynamicPropertiesSize = 480;

  // Creates the task-callback manager, the uid-cache mutex and the scratch
  // mutex, then clears every other field. A failure releases what was made, in
  // reverse order, and propagates.
  REZAPI_CONTEXT();
  // Destroys the API mutex when present, the logical-device lists, the device
  // configuration, the scratch buffer and its mutex, the uid cache and its
  // mutex and the task callbacks. What the close releases beforehand (caches,
  // connector map, blink manager, OS channel) is not touched here.
  virtual ~REZAPI_CONTEXT();
  REZAPI_CONTEXT(const REZAPI_CONTEXT&) = delete;

  // The device configuration cache: 31 without the controller's device
  // commands, else (made on first use) rebuilt, or one device re-read.
  unsigned int GetQelIoConfig();
  unsigned int GetSinglePhyDevConfig(unsigned id, unsigned position);
  unsigned int GetSingleLogDevConfig(unsigned id, unsigned position);
  REZAPI_CONTEXT& operator=(const REZAPI_CONTEXT&) = delete;

  // Identity and open parameters.
  uint32_t nReserved = 0;
  void* hAdapter = nullptr;
  uint32_t accessMode = 0;
  unsigned char reserved12[12] = {};
  REZ_PARTITION_CACHE* pPartitionCache = nullptr;
  // The general callback; function, mask and context change together under
  // generalCallbackLock, so the AIF thread never pairs one with another's.
  REZ_GENERAL_CALLBACK fnGeneralCallback = nullptr;
  uint32_t generalCallbackMask = 0;
  void* pGeneralCallbackContext = nullptr;
  std::mutex generalCallbackLock;
  uint32_t scsiMethod = 0;
  uint32_t callerApiVersion = 0;
  uint32_t bConfigChangeCallback = 0;
  void* pConfigChangeContext = nullptr;
  uint32_t nReserved2 = 0;
  REZ_RELATED_HANDLE relatedHandles[kMaxRelatedHandles] = {};
  uint32_t nRelatedHandles = 0;
  uint64_t reserved64 = 0;
  REZ_CONFIG_CHANGE_CALLBACK fnConfigChange = nullptr;

  // AIF receive state.
  uint32_t bAifThreadStarted = 0;
  void* pAifPollChannel = nullptr;
  void* pAifThreadChannel = nullptr;
  uint32_t bAifThreadInDriver = 0;
  pthread_t hAifThread = 0;
  uint32_t bAifStopRequested = 0;
  // Held while the thread checks for a stop and opens its slot, and while
  // the stop is requested and the slot read: so a stop either finds the slot
  // to close or the thread finds the stop before it opens one.
  std::mutex aifChannelMutex;
  void* hAifExitSema = nullptr;
  void* hAifStartSema = nullptr;
  // Set by an AIF thread that could not get ready (the status that ended it).
  std::atomic<uint32_t> aifThreadFailure{0};

  CTaskCallbackManager taskCallbackManager;
  // Non-zero while this API has paused the controller's I/O.
  std::atomic<uint32_t> bPaused{0};

  // The adapter information block.
  REZ_GENERAL_INFO2 generalInfo;

  // Per-context services.
  uint32_t channelModes[kMaxChannels] = {};
  REZ_BLINK_MANAGER* pBlinkManager = nullptr;
  uint32_t bReadWriteAnnounced = 0;
  void* hApiMutex = nullptr;
  std::atomic<uint32_t> bInApi{0};
  uint64_t reserved8a = 0;
  FAUX_COMM_CONTEXT* pCommContext = nullptr;
  uint64_t reserved8b = 0;
  uint32_t bNoAifThread = 0;
  unsigned char aifThreadWords[24] = {};
  uint32_t nCtrUids = 0;
  REZ_CTR_UID* pCtrUids = nullptr;  // malloc'ed
  void* hCtrUidMutex = nullptr;
  void* pScratchBuffer = nullptr;  // malloc'ed, released after every export
  void* hScratchMutex = nullptr;
  REZ_PHANTOM_CACHE* pPhantomCache = nullptr;
  REZ_DEAD_PARTITIONS* pDeadPartitions = nullptr;
  REZ_PENDING_POOL_LIST* pPendingPoolList = nullptr;
  unsigned char reserved16[16] = {};
  uint32_t bNoHostDriver = 0;
  // Container information's state word: bit 0 set by walks, the other bits
  // by single queries and walks from container 0; the missing-container
  // builder sets bit 1 unless bits 0 and 1 are both set.
  uint32_t containerInfoFlags = 0;
  // Set when the host adapter's flags announce JBOD support.
  uint32_t bJbodSupported = 0;
  unsigned char raid6Options[kRaid6OptionsSize] = {};
  uint32_t reservedWord = 0;
  unsigned char* pConnectorMap = nullptr;
  uint32_t nConnectorMapSize = 0;
  uint32_t logicalDeviceCounters[3] = {};
  // The online and offline logical-device lists, the online uid array and the
  // offline information array, each allocated with new[].
  unsigned char* pOnlineLogicalDevices = nullptr;
  unsigned char* pOfflineLogicalDevices = nullptr;
  unsigned char* pOnlineUids = nullptr;
  unsigned char* pOfflineInfo = nullptr;
  RezQelIoAdapterConfig* pQelIoConfig = nullptr;
  // Set by whoever builds pQelIoConfig; destroys and releases it.
  void (*fnReleaseQelIoConfig)(RezQelIoAdapterConfig*) = nullptr;
  unsigned char dynamicProperties[kDynamicPropertiesSize] = {};
  // A UI-thread callback registration, kept for the caller; never called.
  uint64_t uiThreadCallback[2] = {};
  uint32_t uiThreadCallbackWord = 0;

  // Lifetime (HandleTable.h): the threads that found this context through its
  // handle and have not yet left it, and whether lookups may hand out new
  // holds (not while the open is unfinished, nor once the close has begun;
  // changed under the table mutex).
  std::atomic<uint32_t> nHolds{0};
  std::atomic<uint32_t> bAcceptsCalls{1};
};

STOR_NAMESPACE_END
