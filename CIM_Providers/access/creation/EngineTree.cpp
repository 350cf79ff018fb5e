/*
 * Finds controllers, drives and logical drives in the storage library's object tree and does the
 * sector arithmetic. The single lookups ask the tree by address, check the class of what came back
 * and only then cast, so an object of another kind ends as null. They also take a null adapter,
 * which lets a caller pass on the result of adapterOf unchecked. The pointers belong to the tree;
 * nothing here copies or frees the objects.
 */
#include "CIM_Providers/access/creation/EngineTree.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

ACCESS_NAMESPACE_BEGIN

namespace engine {

using namespace STORLIB_NS;

Adapter* adapterOf(StorLibPlugin* library, uint32_t controller) {
  if (library == nullptr || library->getSystem() == nullptr) return nullptr;
  RaidObject* found = library->getSystem()->getObject(Addr(controller));
  return found != nullptr && found->isInstanceOf("Adapter") ? static_cast<Adapter*>(found) : nullptr;
}

HardDrive* driveAt(Adapter* adapter, unsigned long channel, unsigned long device) {
  if (adapter == nullptr) return nullptr;
  // kUnsetId fills the address parts that do not apply: a hard drive is asked for by channel and
  // device, a logical drive by its id alone.
  RaidObject* found =
      adapter->getObject(adapter->getAddr2().getAdapterID(), kUnsetId, kUnsetId, channel, device);
  return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(found) : nullptr;
}

LogicalDrive* logicalDriveAt(Adapter* adapter, unsigned long id) {
  if (adapter == nullptr) return nullptr;
  RaidObject* found = adapter->getObject(adapter->getAddr2().getAdapterID(), kUnsetId, id, kUnsetId, kUnsetId);
  return found != nullptr && found->isInstanceOf("LogicalDrive") ? static_cast<LogicalDrive*>(found) : nullptr;
}

namespace {
template <typename Kind>
std::vector<Kind*> objectsOf(Adapter* adapter, const char* className) {
  std::vector<Kind*> out;
  if (adapter == nullptr) return out;
  std::vector<RaidObject*> found;
  adapter->getChildren(found, className, true, true);
  // The cast is unchecked and relies on getChildren having filtered by className, so Kind and
  // className must name the same class.
  for (RaidObject* object : found) out.push_back(static_cast<Kind*>(object));
  return out;
}
}  // namespace

std::vector<LogicalDrive*> logicalDrivesOf(Adapter* adapter) { return objectsOf<LogicalDrive>(adapter, "LogicalDrive"); }

std::vector<HardDrive*> hardDrivesOf(Adapter* adapter) { return objectsOf<HardDrive>(adapter, "HardDrive"); }

unsigned long channelOf(const HardDrive& drive) { return drive.getAddr2().getChannelID(); }

unsigned long logicalIdOf(const LogicalDrive& drive) { return drive.getAddr2().getLogicalDriveID(); }

int levelFeatureValue(Adapter* adapter, EnumRaidLevel level) {
  return CommonFunctions::raidLevelFeatureValue(adapter, level);
}

bool hasFeature(Adapter* adapter, int feature) {
  return adapter != nullptr && adapter->getFeature(static_cast<FeatureEnum>(feature)) > 0;
}

uint64_t roundDown(uint64_t value, uint64_t multiple) { return value - value % multiple; }

// The multiple must not be 0, here or in roundDown. For 5000 and 2048 the rest is 904, so 1144 is
// added and 6144 returned; roundDown gives 4096.
uint64_t roundUp(uint64_t value, uint64_t multiple) {
  const uint64_t rest = value % multiple;
  return rest == 0 ? value : value + (multiple - rest);
}

// For 5000 and 2048 this is 7047 / 2048, so 3. The sum must fit in 64 bits.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }

}  // namespace engine

ACCESS_NAMESPACE_END
