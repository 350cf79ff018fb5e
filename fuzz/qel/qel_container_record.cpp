// A container record from the controller as the controller family keeps it:
// the record (a RAID level from the first byte) held by the controller
// object, a logical drive built on it (with no controller opened, every
// partition query fails, so members become plain chunks and placeholders),
// the tree written, and the record refreshed in place from the same bytes
// with the member count of the second byte.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setSystemRoot("/nonexistent-qel-fuzz-root");
  if (size < 2) return 0;
  const int level = data[0] % 32;
  const uint8_t members = data[1];
  data += 2;
  size -= 2;
  std::vector<unsigned char> bytes(CI_FULL_SIZE, 0);
  memcpy(bytes.data(), data, std::min(size, bytes.size()));

  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;
  auto* info = new QelLogicalDriveInfo(bytes.data(), bytes.size());
  adapter.ldInfoList.push_back(info);
  auto* drive = new QelBasicLogicalDrive(info, &adapter, info->containerNumber(), EnumRaidLevel(level),
                                         recordU64(info->bytes(), CI_SIZE) / 512, 0, EnumLogicalDeviceState(2),
                                         false);
  adapter.addChild(drive);
  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeTree(&adapter);

  setRecordU32(bytes.data(), CI_MEMBER_COUNT, members);
  info->setRezInfo(bytes.data(), bytes.size(), nullptr, nullptr);
  if (info->componentCount() > CI_MemberRoom(info->record.size())) __builtin_trap();
  char* again = nullptr;
  XMLWriter second(&again);
  second.writeTree(&adapter);
  adapter.deleteAllChildren();
  return 0;
}
