// The controller object's reading of a general-information block and a
// RAID-6 options record from the driver: properties, limits, feature flags
// and texts, then every attribute written. No controller is opened (the
// enumeration record's availability is 4).

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

void requireTerminated(const char* text, size_t size) {
  if (text != nullptr && strnlen(text, size) >= size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;

  REZ_GENERAL_INFO2 info;
  info.clear();
  memcpy(info.data(), data, std::min<size_t>(size, GI_SIZE));
  if (size > GI_SIZE) {
    memcpy(adapter.raid6Options, data + GI_SIZE, std::min(size - GI_SIZE, sizeof adapter.raid6Options));
  }
  adapter.setRezGeneralInfo(&info);
  adapter.setAdapterDynamicProperties(&info);
  requireTerminated(adapter.getFirmwareVersion(), Adapter::kVersionTextSize);
  requireTerminated(adapter.hardwareRevision, sizeof adapter.hardwareRevision);
  requireTerminated(adapter.serialNumber, sizeof adapter.serialNumber);
  requireTerminated(adapter.vpdECVersion, sizeof adapter.vpdECVersion);
  requireTerminated(adapter.familyText16, sizeof adapter.familyText16);

  char* text = nullptr;
  XMLWriter writer(&text);
  adapter.writeTo(&writer);
  adapter.writeToXML(&writer);
  return 0;
}
