#pragma once
// A slow controller told from outside the process: the preloaded simulator
// takes each FIB's latency, in microseconds, from "/etc/rezsim.latency"
// (under the path seam's root), so that a test can make the controllers of
// an unchanged program (an object manager's provider process) slow and fast
// again while it runs. The file is read again at most every 100 ms; no
// file, or no number in it, is no latency.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

unsigned latencyFromFile();

}  // namespace rezsim
STOR_NAMESPACE_END
