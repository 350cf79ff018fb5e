#pragma once
// RepeatedStop: a shutdown cleanup asked again on another thread while the
// provider's stop is under way.
//
// sfcb ends a provider process by repeating its stop request every second
// until the process has gone; each request runs on a new thread that calls
// every cleanup and then exit(). A process whose end takes longer than that
// then has two threads in exit() at once: the C library's list of exit
// handlers is not safe for that (one thread frees a block of it that the
// other still walks), and the second exit runs the module's static
// destructors beside the first one's provider teardown.
//
// So a terminating cleanup on another thread than the one that began the
// stop waits while that stop runs, and a little after it for the process's
// end; once the process is ending it never returns, and the end takes its
// thread with it. Where no end follows (an object manager that unloads the
// provider and goes on), it goes on after the grace time.
#include <cstdint>

#include "CIM_Providers/adapter/AdapterNamespace.h"

CIM_ADAPTER_NAMESPACE_BEGIN

class RepeatedStop {
 public:
  // How long a repeated stop waits, after the first stop's cleanups have
  // left, for the process's end (clock seam).
  static constexpr uint64_t kEndGraceMs = 1000;

  // Waits as above before a terminating cleanup goes on.
  RepeatedStop();
  ~RepeatedStop();
  RepeatedStop(const RepeatedStop&) = delete;
  RepeatedStop& operator=(const RepeatedStop&) = delete;

 private:
  bool m_beganTheStop = false;
};

CIM_ADAPTER_NAMESPACE_END
