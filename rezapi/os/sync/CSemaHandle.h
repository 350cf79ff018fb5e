#pragma once
// A process-private counting semaphore (initial count 0) with a polled,
// bounded wait.

#include <semaphore.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class CSemaHandle {
 public:
  static constexpr unsigned kPollMs = 50;
  // A wait of -1 ms means this limit, in the clock in use and in real time
  // alike; every other wait is cut to 5000 ms of the clock in use.
  static constexpr uint32_t kEndlessMs = 0xFFFFFFFFu;
  static constexpr uint32_t kBoundedMs = 5000;

  // Throws 489 when the semaphore cannot be initialised.
  CSemaHandle();
  ~CSemaHandle();
  CSemaHandle(const CSemaHandle&) = delete;
  CSemaHandle& operator=(const CSemaHandle&) = delete;

  // Adds one to the count; throws 491.
  void Post();
  // Takes one count; throws 490 when the limit passes first.
  void Wait(int ms);
  // Destroys the system semaphore; throws 492. Afterwards only the destructor
  // may run.
  void DestroySystemSema();

  unsigned id() const { return id_; }
  int count();

 private:
  unsigned id_;
  sem_t sema_;
  bool semaAlive_;
  uint32_t reserved_;
};

STOR_NAMESPACE_END
