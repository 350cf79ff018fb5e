#pragma once
/* The tiering provider's one seam registration, for tests and the demo: a
   path root and a clock for both the provider's framework and the tiering
   library inside it. Plain C, so a host that loads the provider finds it by
   name. Call it before the first factory call. */
#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A clock given as functions over the caller's context. */
struct OstrimarClock {
  void* context;
  void (*wallTime)(void* context, struct timeval* now);
  uint64_t (*monotonicMs)(void* context);
  void (*sleepMs)(void* context, uint64_t ms);
};

/* Sets the path root ("" restores the fixed paths) and the clock (null
   restores the real one) of the provider and of its tiering library. */
void ostrimarUseSeams(const char* root, const struct OstrimarClock* clock);

#ifdef __cplusplus
}

// Each module's seams set from the registration's arguments (one per
// namespace: the framework's and the tiering library's).
void ostrimarFrameworkSeams(const char* root, const OstrimarClock* clock);
void ostrimarLibrarySeams(const char* root, const OstrimarClock* clock);
#endif
