#pragma once
/* Control functions of the simulated tiering driver (libjovioctl.so), for
   tests that load it into their own process. The driver keeps its state in a
   small text file in one directory and takes a lock around every request, so
   separate processes using the same directory see one driver. A process that
   is not a test names the directory in JOVSIM_ROOT instead; the simulator
   then also makes that directory the process's path root. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a fault does to a request of its code. */
enum JovSimFaultKind {
  JOVSIM_FAULT_CALL = 1,         /* jov_ioctl returns -1, the buffer untouched */
  JOVSIM_FAULT_STATUS = 2,       /* the status word is the fault's value (1-6), nothing applied */
  JOVSIM_FAULT_COUNTS = 3,       /* a reply's counts stand past its record arrays */
  JOVSIM_FAULT_UNTERMINATED = 4, /* a reply's texts fill their fields with no NUL */
};

/* One journal row: a request as it reached the driver, and the outcome. */
struct JovSimJournalEntry {
  uint32_t code;
  uint32_t objectId;
  uint32_t declaredLength;
  uint32_t status; /* the status word after the request */
  int result;      /* what jov_ioctl returned */
  size_t length;   /* bytes of the request */
};

/* Every function answers 0 on success and -1 on failure. */
int jovsim_set_directory(const char* directory);
/* The default driver (daemon information only), no faults, an empty journal. */
int jovsim_reset(void);
/* Replaces the state by a seed text; a bad line is named in error. */
int jovsim_seed_text(const char* text, char* error, size_t errorSize);
int jovsim_seed_file(const char* path, char* error, size_t errorSize);
int jovsim_push_event(uint64_t time, uint16_t code, const char* text, uint32_t eventId, uint16_t actionId,
                      uint8_t value);
/* A fault for the next request of the code, or for every one (always != 0). */
int jovsim_fault(uint32_t code, int kind, uint32_t value, int always);
/* While holding is non-zero every request waits inside jov_ioctl, before it
   reaches the driver's state, as a driver busy with a long operation keeps
   its caller; 0 lets the waiting ones go. Within this process only. */
int jovsim_hold_requests(int holding);
/* Requests waiting in the hold now. */
long jovsim_held_requests(void);
/* Requests journalled since the last reset, -1 on failure. The journal keeps
   the latest ones within a bounded space; older rows are gone. */
long jovsim_journal_count(void);
/* Row index (0 the first request after the reset); copies at most capacity
   bytes of the request into bytes. -1 for a row that is gone. */
int jovsim_journal_entry(size_t index, struct JovSimJournalEntry* entry, void* bytes, size_t capacity);

#ifdef __cplusplus
}
#endif
