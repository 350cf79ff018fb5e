#pragma once
// What every builder of the controller's cache instances shares: the index
// of the controller being built, the address sentinels, the controller's
// address, the gateway's library (thrown as 21 when there is none) and the
// controller object on its live tree.

#include <cstdint>
#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class RaidObject;
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

// An identifier that names nothing (every unset part of an address).
constexpr uint32_t kUnsetId = 0x7fffffff;
constexpr uint64_t kUnsetChunkId = 0x7fffffffffffffffULL;
// A device ID the controller reports for a device it cannot address; the
// device walk passes over it.
constexpr uint32_t kUnaddressableDeviceId = 0x0fffffff;
// A device ID that marks a spurious drive in the monitor's drive checks.
constexpr uint32_t kSpuriousDeviceId = 0xFFFFFFFF;

// The index of the controller whose instance is being built; set by
// updateAdapterinfo before any builder runs. Builders run one at a time,
// under the gateway's storage-library guard.
extern int32_t g_AdapterIndex;

// The address of the controller of that index: every other identifier unset.
STORLIB_NS::Addr controllerAddress(unsigned long index);
// The gateway's library; throws REZIF_NO_LIBRARY (21) when it holds none.
STORLIB_NS::StorLibPlugin* gatewayLibrary();
// The controller of that index on the library's live tree, or null.
STORLIB_NS::Adapter* controllerOnTree(STORLIB_NS::StorLibPlugin* library, unsigned long index);

// The first object from this one up through its parents that is a
// controller of the family, or null at the root.
STORLIB_NS::RaidObject* controllerAbove(STORLIB_NS::RaidObject* object);

// "qelController_%d" and the other printf-style names, formatted per call.
std::string formatName(const char* format, ...) __attribute__((format(printf, 1, 2)));

ACCESS_NAMESPACE_END
