#pragma once
// A process-private counting semaphore (initial count 0) with a polled,
// bounded wait.

#include <semaphore.h>
#include <stdint.h>

#include <chrono>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class CSemaHandle {
 public:
  static constexpr unsigned kPollMs = 50;
  // A wait of -1 ms means this limit; every other wait is cut to 5000 ms.
  static constexpr uint32_t kEndlessMs = 0xFFFFFFFFu;
  static constexpr uint32_t kBoundedMs = 5000;

  // What the limit is counted in. The clock in use stands for the
  // controller's time (a test clock runs it fast). A wait for another thread
  // of this process (its start, its end) counts real time too: a fast clock
  // must not end it before that thread has had the processor, which on a
  // busy machine can take longer than the fast clock's 5000 ms. In
  // production both are the same time. An endless wait always counts both.
  // The clock is polled up to its limit only; real time left after that is
  // waited blocked, so a test clock that sleeps in no time ends the wait
  // moved by the limit, not by every poll of the real time.
  enum class Limit { Clock, ClockAndRealTime };

  // Throws 489 when the semaphore cannot be initialised.
  CSemaHandle();
  ~CSemaHandle();
  CSemaHandle(const CSemaHandle&) = delete;
  CSemaHandle& operator=(const CSemaHandle&) = delete;

  // Adds one to the count; throws 491.
  void Post();
  // Takes one count; throws 490 when the limit passes first.
  void Wait(int ms, Limit limit = Limit::Clock);
  // Destroys the system semaphore; throws 492. Afterwards only the destructor
  // may run.
  void DestroySystemSema();

  unsigned id() const { return id_; }
  int count();

 private:
  // Takes one count, blocked until the deadline at the latest.
  bool takenWithin(std::chrono::steady_clock::time_point deadline);

  unsigned id_;
  sem_t sema_;
  bool semaAlive_;
  uint32_t reserved_;
};

STOR_NAMESPACE_END
