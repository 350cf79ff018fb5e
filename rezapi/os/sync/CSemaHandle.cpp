/*
 * Wraps a POSIX semaphore whose waiters give up with an exception after a limit. A wait first
 * polls, adding up nominal sleep time on the replaceable clock; if real time counts too, it then
 * blocks for whatever remains of that limit. A post is a plain increment, so one made before the
 * wait begins is not lost.
 */
#include "rezapi/os/sync/CSemaHandle.h"

#include <errno.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

std::atomic<unsigned> nGlobalSemaCount{0};

// Gives ids 0 to 9999 and then 0 again; the exchange loop keeps two threads from taking the same
// step of the counter.
unsigned nextSemaId() {
  unsigned id = nGlobalSemaCount.load();
  unsigned next;
  do {
    next = id >= 9999 ? 0 : id + 1;
  } while (!nGlobalSemaCount.compare_exchange_weak(id, next));
  return id;
}

uint64_t realMsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

CSemaHandle::CSemaHandle() : id_(nextSemaId()), semaAlive_(false), reserved_(0) {
  if (sem_init(&sema_, 0, 0) != 0) faos_Throw(REZ_STS_UX_SEMA_CREATE, "faos_CreateSemaphore");
  semaAlive_ = true;
  RezUxDbgFilePrintf(FAUX_SEMA, 3, "-- createSema %d\n", id_);
}

CSemaHandle::~CSemaHandle() {
  if (semaAlive_) sem_destroy(&sema_);
}

void CSemaHandle::Post() {
  if (sem_post(&sema_) != 0) faos_Throw(REZ_STS_UX_SEMA_POST, "faos_SetSemaphore");
}

// Apart from -1, the value of ms has no effect: 0 and 60000 both wait up to 5000 ms. That is 101
// tries with 100 sleeps, as the count is tried once more when elapsed reaches the limit.
void CSemaHandle::Wait(int ms, Limit limitIn) {
  const bool endless = ms == -1;
  const uint64_t limit = endless ? kEndlessMs : kBoundedMs;
  const bool realTimeToo = endless || limitIn == Limit::ClockAndRealTime;
  const auto realStart = std::chrono::steady_clock::now();
  // Needs 64 bits: in steps of 50 the endless limit 4294967295 is first passed at 4294967300,
  // which a 32-bit count would wrap to 4.
  uint64_t elapsed = 0;
  for (;;) {
    if (sem_trywait(&sema_) == 0) return;
    if (elapsed >= limit) break;
    clockSleepMs(kPollMs);
    // A test clock sleeps in no time; the thread that posts still needs the CPU.
    std::this_thread::yield();
    elapsed += kPollMs;
  }
  // The clock's limit has passed. The rest of the real-time limit is waited
  // blocked on the semaphore: a test clock that sleeps in no time is not
  // moved past the limit, and no processor is spent polling it.
  if (realTimeToo && takenWithin(realStart + std::chrono::milliseconds(limit))) return;
  RezUxDbgFilePrintf(FAUX_SEMA, 1, "-- waitSema %d: gave up after %lu ms (%lu ms of real time)\n", id_,
                     static_cast<unsigned long>(elapsed), static_cast<unsigned long>(realMsSince(realStart)));
  faos_Throw(REZ_STS_UX_SEMA_WAIT, "faos_WaitForSemaphore");
}

// sem_clockwait wants an absolute time, so the time left is added to the current CLOCK_MONOTONIC
// reading. A deadline already passed still gets one try without blocking.
bool CSemaHandle::takenWithin(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return sem_trywait(&sema_) == 0;
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  const auto leftNs = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  until.tv_sec += static_cast<time_t>(leftNs / 1000000000);
  until.tv_nsec += static_cast<long>(leftNs % 1000000000);
  // Both parts are below one second, so one carry is enough: 0.7 s plus 0.6 s becomes one second
  // more and 0.3 s.
  if (until.tv_nsec >= 1000000000) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000;
  }
  for (;;) {
    if (sem_clockwait(&sema_, CLOCK_MONOTONIC, &until) == 0) return true;
    // A signal only restarts the wait; the deadline is absolute, so interruptions do not lengthen
    // it.
    if (errno != EINTR) return false;
  }
}

void CSemaHandle::DestroySystemSema() {
  if (!semaAlive_) return;
  if (sem_destroy(&sema_) != 0) faos_Throw(REZ_STS_UX_SEMA_DESTROY, "faos_DestroySemaphore");
  semaAlive_ = false;
}

int CSemaHandle::count() {
  int value = 0;
  if (sem_getvalue(&sema_, &value) != 0) return -1;
  return value;
}

STOR_NAMESPACE_END
