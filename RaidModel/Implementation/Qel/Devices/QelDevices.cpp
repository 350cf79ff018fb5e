// Device helpers: the hard drive of a controller at a device address, and the
// dead placeholder of a member or spare that the controller lists but that
// is not present.

#include <new>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr STORID_T kUnset = 0x7fffffff;
constexpr STORID_T kNoChannel = 0xFFFFFFFF;
constexpr int kCacheModeUnknown = 4;

// An address that names only the controller, a channel and a device.
Addr deviceAddress(const Adapter* adapter, STORID_T channel, STORID_T device) {
  // Sets just three parts of the address; the rest keep the defaults of Addr.
  Addr address;
  address.setAdapterID(adapter->getAddr2().getAdapterID());
  address.setChannelID(channel);
  address.setDeviceID(device);
  return address;
}

}  // namespace

// Gives null for a null argument, for an address with no object, and for an object there that is
// not a HardDrive.
HardDrive* getHardDriveFromRez(Adapter* adapter, const REZ_STORAGE_DEVICE* device) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "getHardDriveFromRez()");
  if (adapter == nullptr || device == nullptr) return nullptr;
  // The LUN fills the upper 16 bits and the target the lower: LUN 1 with target 5 gives 0x10005.
  const STORID_T deviceID =
      (static_cast<STORID_T>(device->word[REZ_DEVICE_LUN]) << 16) | device->word[REZ_DEVICE_TARGET];
  RaidObject* found = adapter->getChild(deviceAddress(adapter, device->word[REZ_DEVICE_BUS], deviceID), true);
  if (found == nullptr || !found->isInstanceOf("HardDrive")) return nullptr;
  return static_cast<HardDrive*>(found);
}

// Puts a dead drive under the channel that address names and creates that channel when the tree
// lacks it. A drive already present under the same device ID is not looked for.
HardDrive* addDeadHardDrive(Adapter* adapter, Addr& address) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "addDeadHardDrive()");
  if (adapter == nullptr) return nullptr;
  // Both IDs are saved first, because the lookup rewrites the caller's address and the new objects
  // need the original values. The address stays rewritten after the return.
  const STORID_T origChannelID = address.getChannelID();
  const STORID_T origDeviceID = address.getDeviceID();
  // An address without a channel is looked up under channel 0.
  if (address.getChannelID() == kNoChannel) address.setChannelID(0);
  // With the device ID unset, the address names a channel; left in place, it would name the
  // missing drive itself.
  address.setDeviceID(kUnset);

  RaidObject* found = adapter->getChild(address, true);
  Channel* channel = found != nullptr && found->isInstanceOf("Channel") ? static_cast<Channel*>(found) : nullptr;
  if (channel == nullptr) {
    channel = new (std::nothrow) Channel(adapter, origChannelID, CHANNEL_TYPE_SCSI, SPEED_UNSET);
    if (channel == nullptr) {
      QelErrorPrintf(__FILE__, __LINE__,
                     "*** Resource Error: pChannel = new Channel(pAdapter, "
                     "origChannelID, SCSI, SPEED_UNKNOWN); ***");
      return nullptr;
    }
    adapter->addChild(channel);
  }
  // The placeholder has size 0 and the dead state; only the device ID comes from the controller's
  // listing.
  auto* drive = new (std::nothrow)
      HardDrive(adapter, channel, origDeviceID, 0, EnumPhysicalDeviceState(kDriveDead), "*MISSING*", "", "", "", false,
                EnumHardDriveCacheMode(kCacheModeUnknown), false, false, false, "", false);
  if (drive == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__,
                   "*** Resource Error: pHardDrive = new HardDrive(pAdapter, "
                   "pChannel, origDeviceID, 0, DRIVE_DEAD, "
                   "\"*MISSING*\"); ***");
    return nullptr;
  }
  channel->addChild(drive);
  return drive;
}

STOR_NAMESPACE_END
