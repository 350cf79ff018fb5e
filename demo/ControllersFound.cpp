/*
 * Lists the controllers and prints a line for each. Enumeration calls back once per record and the
 * copies collect in a vector; afterwards each adapter name taken from a record is used to open
 * that controller, read its general information and close it.
 */
#include "demo/ControllersFound.h"

#include <cstdio>
#include <string>
#include <vector>

#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/vocabulary/ByteRecord.h"

using namespace qel;

namespace {

constexpr unsigned kApiBuild = 20535;

// A wide text of the enumeration record (one 32-bit word per character).
std::string narrow(const unsigned char* record, size_t offset, size_t chars) {
  std::string text;
  // Stops one short of the field's size: a field of 16 yields at most 15 characters, even with no
  // zero word in it.
  for (size_t i = 0; i + 1 < chars; ++i) {
    const uint32_t c = recordU32(record, offset + 4 * i);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

unsigned int collect(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context) {
  // The context is the vector given to RezEnumAdaptersA. Records are copied, so they can be read
  // after the enumeration.
  if (status == 1 && record != nullptr) static_cast<std::vector<_tagREZ_ADAPTER_ENUM_INFO>*>(context)->push_back(*record);
  return 1;
}

bool showOne(const std::string& name) {
  void* handle = nullptr;
  const unsigned status = RezOpenAdapterA(name.c_str(), nullptr, kApiBuild, REZ_ACC_READ_ONLY, &handle, nullptr);
  if (status != 1) {
    std::printf("  %s: could not be opened (status %u); is another program updating it?\n", name.c_str(), status);
    return false;
  }
  REZ_GENERAL_INFO2 info;
  RezGetGeneralInformation2Ex(handle, 0, &info, 1);
  const REZ_REVISION firmware = info.revision(GI_FIRMWARE_REVISION);
  const std::wstring model = info.adapterTypeText();
  const unsigned channels = info.nBuses();
  std::printf("  %s  %-20s serial %s  firmware %u.%u-%u (%u)  %u channel%s\n", name.c_str(),
              std::string(model.begin(), model.end()).c_str(), RezSerialNumberText(info).c_str(),
              firmware.major, firmware.minor, firmware.dash, firmware.buildNumber, channels, channels == 1 ? "" : "s");
  RezCloseAdapter(handle);
  return true;
}

}  // namespace

bool showControllersFound() {
  std::vector<_tagREZ_ADAPTER_ENUM_INFO> found;
  RezEnumAdaptersA(nullptr, "", &found, collect);
  std::printf("  %zu controller(s) on host %s\n", found.size(),
              found.empty() ? "-" : narrow(found[0].bytes, ENUM_INFO_HOST_NAME, ENUM_INFO_HOST_NAME_CHARS).c_str());
  // Starts false when nothing was found, as the loop then never runs.
  bool opened = !found.empty();
  for (const _tagREZ_ADAPTER_ENUM_INFO& record : found) {
    // showOne() stands left of && so that later controllers are still shown after one has failed.
    opened = showOne(narrow(record.bytes, ENUM_INFO_ADAPTER_NAME, ENUM_INFO_ADAPTER_NAME_CHARS)) && opened;
  }
  return opened;
}
