/*
 * Each call goes straight to the qel globals and nothing is cached here, so a value set through
 * the probe is what the next read returns.
 */
#include "QelProbe.h"

#include "RaidLib/Util/StorLibGlobals.h"

namespace qelprobe {

const void* appNameAddress() { return &qel::pStorLibAppName; }
std::string appName() { return qel::pStorLibAppName; }
int defaultLibType() { return qel::gStorDebugDefaultStorLibType; }
const void* defaultLibTypeAddress() { return &qel::gStorDebugDefaultStorLibType; }
void setDefaultLibType(int type) { qel::gStorDebugDefaultStorLibType = static_cast<qel::EnumStorLibType>(type); }

}  // namespace qelprobe
