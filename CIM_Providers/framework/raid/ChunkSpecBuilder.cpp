// Turns the chunk or drive instances a CIM client names into the member
// chunks of a logical-drive request.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/ChunkSpec.h"
#include "RaidLib/Util/LogicalDriveSpec.h"

CIM_FWF_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// Channel and device numbers stay below the value that means "unset".
constexpr unsigned long kLargestId = 0x7ffffffe;

// A field of decimal digits only, within the identifier range.
bool parseId(const std::string& field, unsigned long& id) {
  if (field.empty()) return false;
  unsigned long value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > kLargestId) return false;
  }
  id = value;
  return true;
}

// Channel and device of a "controller_channel_device[_start]" identifier.
// The text comes from a CIM client, so anything but two numbers in range is
// refused rather than read as drive 0:0.
bool driveOfDeviceId(CIMInstance& instance, std::pair<unsigned long, unsigned long>& drive) {
  const CIMProperty* key = instance.getKeyPropertyByName("DeviceID");
  if (key == nullptr) return false;
  std::vector<std::string> values;
  key->getStringValue().getStringData(values);
  if (values.empty()) return false;
  return parseId(CommonFunctions::getStringAtPosition(values.front(), 2, '_'), drive.first) &&
         parseId(CommonFunctions::getStringAtPosition(values.front(), 3, '_'), drive.second);
}

}  // namespace

int CommonFunctions::buildChunkSpec(LogicalDriveSpec& spec, std::vector<CIMInstance>& instances, unsigned& driveCount) {
  std::set<std::pair<unsigned long, unsigned long>> drives;
  for (CIMInstance& instance : instances) {
    std::pair<unsigned long, unsigned long> drive;
    if (!driveOfDeviceId(instance, drive)) {
      KyvLogMsg(KYV_LOG_ERROR, "Could Not Obtain DeviceID of Chunk");
      return 3;
    }
    ChunkSpec chunk;
    chunk.channelID = drive.first;
    chunk.deviceID = drive.second;
    spec.chunks.push_back(chunk);
    drives.insert(drive);
  }
  driveCount = static_cast<unsigned>(drives.size());
  return 0;
}

CIM_FWF_NAMESPACE_END
