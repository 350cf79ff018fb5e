// Shows what runs so far: a result record carrying a controller status,
// turned into its text, and a device address printed; then the simulated
// controllers enumerated and opened, with what the library reads of them;
// then one logical drive's life on the first controller; then the live tree
// of two controllers as configuration XML, rebuilt without opening them again.
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ArrayRoad.h"
#include "LiveTree.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "sim/ControllerSimulator.h"

using namespace qel;

namespace {

std::string narrow(const unsigned char* record, size_t offset, size_t chars) {
  std::string text;
  for (size_t i = 0; i + 1 < chars; ++i) {
    uint32_t c = recordU32(record, offset + 4 * i);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

unsigned int collect(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context) {
  if (status == 1 && record != nullptr) static_cast<std::vector<_tagREZ_ADAPTER_ENUM_INFO>*>(context)->push_back(*record);
  return 1;
}

void showControllers() {
  // The simulated controllers live under a scratch root, so nothing on this
  // machine (device nodes, lock files) is touched.
  char root[] = "/tmp/storage_demo.XXXXXX";
  if (mkdtemp(root) == nullptr) return;
  for (const char* dir : {"/var", "/var/lock", "/var/log", "/tmp"}) mkdir((std::string(root) + dir).c_str(), 0755);
  setSystemRoot(root);
  rezsim::ControllerSimulator simulator(rezsim::SimScenario::arrayDrives());
  simulator.install();

  std::vector<_tagREZ_ADAPTER_ENUM_INFO> found;
  unsigned int status = RezEnumAdaptersA(nullptr, "", &found, collect);
  std::printf("\nControllers found by enumeration (status %u): %zu\n", status, found.size());
  for (const _tagREZ_ADAPTER_ENUM_INFO& record : found) {
    const std::string name = narrow(record.bytes, ENUM_INFO_ADAPTER_NAME, ENUM_INFO_ADAPTER_NAME_CHARS);
    std::printf("  %s: %-20s serial %08X-%08X  firmware %u.%u  on host %s\n", name.c_str(),
                narrow(record.bytes, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS).c_str(),
                recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER), recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER + 4),
                recordU32(record.bytes, ENUM_INFO_KERNEL_MAJOR), recordU32(record.bytes, ENUM_INFO_KERNEL_MINOR),
                narrow(record.bytes, ENUM_INFO_HOST_NAME, ENUM_INFO_HOST_NAME_CHARS).c_str());

    void* handle = nullptr;
    status = RezOpenAdapterA(name.c_str(), nullptr, 20535, REZ_ACC_READ_ONLY, &handle, nullptr);
    if (status != 1) {
      std::printf("    open failed: %u\n", status);
      continue;
    }
    REZ_GENERAL_INFO2 info;
    RezGetGeneralInformation2Ex(handle, 0, &info, 1);
    const REZ_REVISION firmware = info.revision(GI_FIRMWARE_REVISION);
    std::printf("    opened read-only: model %ls, serial %08X-%08X, firmware %u.%u-%u build %u\n",
                info.adapterTypeText().c_str(), info.serialNumber(0), info.serialNumber(1), firmware.major,
                firmware.minor, firmware.dash, firmware.buildNumber);
    std::printf("    %u channel(s), FIBs of %u bytes, up to %u members per array, %u containers, RAID kinds 0x%03X\n",
                info.nBuses(), info.maxFibSize(), info.maxContainerLimit(), info.maxContainerNumber() + 1,
                info.containerKindMask());
    std::printf("    closed: %u\n", RezCloseAdapter(handle));
  }
  showArrayRoad();
  simulator.uninstall();
  setSystemRoot("");
  nftw(root, [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

int main() {
  Ret result;
  result.setApiError(42);
  char text[Ret::kErrorMessageSize];
  std::printf("Result code %d, controller status %d:\n  %s\n\n", result.getReturn(), result.getAPIReturn(),
              result.getErrorMessage(text));
  result.debug(stdout);

  std::printf("\nThe address of device 2 on channel 1 of controller 0:\n");
  Addr2 device(STORLIB_QEL, 0, STORID_UNSET, STORID_UNSET, 1, 2, BLOCK_UNSET, STORID_UNSET, STORID_UNSET);
  device.debug(stdout);

  showControllers();
  showLiveTree();
  return 0;
}
