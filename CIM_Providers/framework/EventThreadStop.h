#pragma once
// The join of an event thread at a provider's stop, with a bound.
//
// An event thread told to end does so at its next look at its stop flag,
// unless the object manager holds it inside an indication delivery: an
// object manager that shuts down may never answer that up-call. Such a
// thread is waited for kHeldDeliveryWaitMs at most and then left to the
// process's end, as the teardown's delivery drain leaves the provider's
// objects; whatever the thread returns into must then stay too. A thread
// that is not delivering is waited for kThreadEndWaitMs at most, a guard
// only: counted in real time, since the thread is working towards its end
// and a test clock that lets sleeps pass at once must not cut it short.
#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

constexpr uint64_t kHeldDeliveryWaitMs = 1000;
constexpr uint64_t kThreadEndWaitMs = 10000;

// Waits (clock seam) for the thread, already told to end, and joins it:
// true, the handle released. False when it was left running (logged with
// `name`, what it is inside and since when): the handle and what the thread
// uses must stay until the process ends. A null handle is true.
bool joinEventThread(KyvThreadHandle thread, const char* name);

CIM_FWF_NAMESPACE_END
