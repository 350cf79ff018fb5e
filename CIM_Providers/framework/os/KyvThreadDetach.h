#pragma once
// A thread the provider's stop leaves to end on its own is detached: nobody
// joins it any more, and its end then frees what the system keeps for it.
// Kept out of KyvOs.h, which nearly every unit includes.
#include "CIM_Providers/framework/os/KyvOs.h"

extern "C" {
// Detaches the thread; its handle stays valid (left threads keep theirs).
KYV_EXPORT void KyvDetachThread(KyvThreadHandle thread);
}
