#pragma once
// The working records of one controller tree build (QelAdapter::buildChildren):
// the channel list, the enclosure processors found, the enclosure key map,
// the logical drives made and the spare array. They live for one build; the
// SAF-TE records an enclosure object took belong to that object.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelEnclosure.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

class QelBasicLogicalDrive;
class QelSES2EnclosureDevice;

// One SES-2 enclosure processor: its address, its enclosure index and the
// device made for it (null until the device walk meets it).
struct RezSes2EnumInfo {
  uint64_t bus = 0;
  uint64_t target = 0;
  uint64_t lun = 0;
  uint64_t enclosureIndex = 0;
  QelSES2EnclosureDevice* device = nullptr;  // not owned
};

// Byte positions in the SAF-TE replies the build reads.
enum : size_t {
  SAFTE_SLOT_COUNT = 12,  // configuration reply
  SAFTE_BUS = 32,
  SAFTE_TARGET = 36,
  SAFTE_LUN = 40,
  SAFTE_SLOT_DEVICE = 112,  // status reply: the device id of slot i at 112 + 44 x i
  SAFTE_SLOT_STRIDE = 44,
  SAFTE_MAX_SLOTS = 16
};

struct QelAdapter::TreeBuild {
  TreeBuild() = default;
  TreeBuild(const TreeBuild&) = delete;
  TreeBuild& operator=(const TreeBuild&) = delete;
  // Frees the SAF-TE records no enclosure took (a build that ended early).
  ~TreeBuild();
  // Frees the untaken SAF-TE records now; taken ones are their enclosure's.
  void releaseSafteRecords();

  std::vector<Channel*> channels;
  std::vector<RezSes2EnumInfo> sesList;
  std::vector<RezEnclosureInfo*> safteList;
  // An SES-2 enclosure's key to its enclosure index + 1, ranked by key.
  std::map<std::string, uint32_t> enclosureKeys;
  std::vector<QelBasicLogicalDrive*> logicalDrives;
  // The spare array, one entry per global spare the controller allows.
  std::vector<REZ_STORAGE_DEVICE> spares;
};

STOR_NAMESPACE_END
