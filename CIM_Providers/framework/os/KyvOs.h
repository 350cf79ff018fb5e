#pragma once
// The providers' OS layer: a flat set of C functions over POSIX threads,
// locks, time, host facts, configuration files and the module log. Handles
// are opaque; every status is a KyvReturnCode and no function logs or throws.

#include <stdint.h>
#include <time.h>

#define KYV_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t KyvReturnCode;
enum {
  KYV_SUCCESS = 0,
  KYV_FAILURE = 1,
  KYV_NO_MEMORY = 2,
  KYV_BAD_ARGUMENT = 3,
  KYV_LOG_FILE_FULL = 5,
};

typedef int KyvLogLevel;
enum {
  KYV_LOG_FATAL = 1,
  KYV_LOG_ERROR = 2,
  KYV_LOG_WARN = 3,
  KYV_LOG_DEBUG = 4,
  KYV_LOG_INFO = 5,
};

typedef void* KyvMutexHandle;
typedef void* KyvReadWriteLockHandle;
typedef void* KyvEventHandle;
typedef void* KyvThreadHandle;
typedef void* KyvLibraryHandle;
typedef void* (*KyvThreadStart)(void*);

// Local time as eight integers (see KyvGetSystemTime).
typedef struct _SysTime {
  int32_t milliseconds;  // always 0
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t dayOfMonth;
  int32_t dayOfWeek;  // 0 = Sunday
  int32_t month;      // 0 = January
  int32_t year;       // years since 1900
} _SysTime;

#define KYV_MAX_IP_ADDRESSES 8
#define KYV_IP_ADDRESS_TEXT 18
typedef struct KyvIPAddressList {
  uint8_t count;
  char address[KYV_MAX_IP_ADDRESSES][KYV_IP_ADDRESS_TEXT];
} KyvIPAddressList;

// Module log (written only while its file exists and is not over the limit).
KYV_EXPORT KyvReturnCode KyvLogInit(const char* moduleName);
KYV_EXPORT KyvReturnCode KyvLogUninit(void);
KYV_EXPORT KyvReturnCode KyvLogMsg(KyvLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
KYV_EXPORT KyvReturnCode KyvTrace(const char* text);
KYV_EXPORT KyvReturnCode KyvGetLocalTime(char* buffer, unsigned int mode);

// Recursive mutexes.
KYV_EXPORT KyvMutexHandle KyvMutexInit(void);
KYV_EXPORT KyvReturnCode KyvMutexLock(KyvMutexHandle mutex);
// Takes the mutex only when no other thread holds it: KYV_SUCCESS, or
// KYV_FAILURE at once (a stop that waits with a bound polls it).
KYV_EXPORT KyvReturnCode KyvMutexTryLock(KyvMutexHandle mutex);
KYV_EXPORT KyvReturnCode KyvMutexUnlock(KyvMutexHandle mutex);
KYV_EXPORT KyvReturnCode KyvMutexDelete(KyvMutexHandle* mutex);

// Reader-writer locks.
KYV_EXPORT KyvReturnCode KyvReadWriteLockInit(KyvReadWriteLockHandle* lock);
KYV_EXPORT KyvReturnCode KyvReadWriteLock_ReadLock(KyvReadWriteLockHandle lock);
KYV_EXPORT KyvReturnCode KyvReadWriteLock_ReadUnLock(KyvReadWriteLockHandle lock);
KYV_EXPORT KyvReturnCode KyvReadWriteLock_WriteLock(KyvReadWriteLockHandle lock);
KYV_EXPORT KyvReturnCode KyvReadWriteLock_WriteUnLock(KyvReadWriteLockHandle lock);
KYV_EXPORT KyvReturnCode KyvReadWriteLockDestroy(KyvReadWriteLockHandle* lock);

// Events: a counting signal, one set releases one wait.
KYV_EXPORT KyvReturnCode KyvCreateEvent(KyvEventHandle* event, void* unused1, void* unused2);
KYV_EXPORT KyvReturnCode KyvSetEvent(KyvEventHandle event);
KYV_EXPORT KyvReturnCode KyvWaitOnEvent(KyvEventHandle event);
KYV_EXPORT KyvReturnCode KyvDestroyEvent(KyvEventHandle* event);

// Threads and sleeping.
KYV_EXPORT KyvThreadHandle KyvThreadCreate(KyvThreadStart start, void* argument);
KYV_EXPORT void KyvThreadExit(KyvThreadHandle thread) __attribute__((noreturn));
KYV_EXPORT void KyvThreadSetPriority(void);
KYV_EXPORT void KyvWaitForThreadTerminate(KyvThreadHandle thread);
// Joins the thread and releases its handle when it has ended (KYV_SUCCESS);
// KYV_FAILURE, the handle kept, while it runs.
KYV_EXPORT KyvReturnCode KyvTryJoinThread(KyvThreadHandle thread);
// The thread's identifier, as KyvGetCurrentThreadId gives it on the thread.
KYV_EXPORT uint64_t KyvThreadIdOf(KyvThreadHandle thread);
KYV_EXPORT KyvReturnCode KyvCancelThreadSyncIO(KyvThreadHandle thread);
KYV_EXPORT KyvReturnCode KyvGetCurrentThreadId(uint64_t* threadId);
KYV_EXPORT KyvReturnCode KyvSleep(uint32_t seconds);
KYV_EXPORT KyvReturnCode KyvMilliSleep(int32_t milliseconds);

// Time.
KYV_EXPORT KyvReturnCode KyvGetSystemTime(_SysTime* out);
KYV_EXPORT KyvReturnCode KyvGetTimeInTM(int64_t milliseconds, struct tm* out);
KYV_EXPORT KyvReturnCode KyvGetFormatedTime(int64_t milliseconds, char* buffer, uint32_t size);
KYV_EXPORT KyvReturnCode KyvGetTimeZone(char* buffer);

// Host facts.
KYV_EXPORT KyvReturnCode KyvGetHostName(char* buffer, int length);
KYV_EXPORT int KyvGetProcessId(void);
KYV_EXPORT KyvReturnCode KyvGetOSInfo(char* buffer, uint8_t length);
KYV_EXPORT KyvReturnCode KyvGetHostIPAddress(KyvIPAddressList* list);

// Files, configuration and environment. The path functions and KyvGetenv
// write at most `length` bytes, always terminated; 3 when the text does not fit.
KYV_EXPORT int KyvFileExists(const char* path, uint64_t* size);
KYV_EXPORT KyvReturnCode KyvGetRefreshInterval(uint32_t* interval);
KYV_EXPORT KyvReturnCode KyvGetProductVersion(char* buffer, uint8_t length);
KYV_EXPORT KyvReturnCode KyvGetenv(const char* name, uint32_t length, char* buffer);
KYV_EXPORT KyvReturnCode KyvGetLogInfoPath(char* buffer, uint32_t length);
KYV_EXPORT KyvReturnCode KyvGetBinPath(char* buffer, uint32_t length);
KYV_EXPORT KyvReturnCode KyvGetConfPath(char* buffer, uint32_t length);
KYV_EXPORT KyvReturnCode KyvGetLogPath(char* buffer, uint32_t length);
KYV_EXPORT KyvReturnCode KyvGetGUIConfPath(char* buffer, uint32_t length);
KYV_EXPORT KyvReturnCode KyvRegisterCBorSigHndl(uint32_t value, void* pointer);

// Dynamic loading.
KYV_EXPORT KyvLibraryHandle KyvLoadLibrary(const char* name, uint32_t* error);
KYV_EXPORT KyvReturnCode KyvUnloadLibrary(KyvLibraryHandle* library);
KYV_EXPORT void* KyvGetFuncAddress(KyvLibraryHandle library, const char* symbol, uint32_t* error);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif
// Builds "<prefix> <name>" in a 128-byte buffer of the calling thread, valid
// until that thread's next call; for trace lines such as "ENTER:: f".
KYV_EXPORT const char* debug_smis_log(const char* name, const char* prefix);
#ifdef __cplusplus
}
#endif
