/*
 * Clears the tiering metadata of one logical device or of all, after checks and confirmation.
 * loadArguments turns the command line into a device number or the allDevices flag, and execute
 * then walks the adapter's devices using them. Each chosen device must be neither bootable nor
 * offline and must be confirmed before the library is asked to clear it. The exit code sums up the
 * walk: 0, 1, 2 or 9.
 */
#include "yelk_zelt/ClearMetaData.h"

#include <strings.h>

#include <cstdio>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/CommandOutcome.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/TieringObjects.h"
#include "yelk_zelt/YelkGlobals.h"

using zelt::ZeltLogicalDevice;

namespace {

constexpr const char* kClearQuestion = "Do you want to clear the meta data ?\n";

// The user's two answers for a device: the warning, and for a pool member the
// second warning. Without prompting nothing is asked and the answer is yes.
bool clearingConfirmed(const ZeltLogicalDevice& device) {
  const unsigned int number = device.getDeviceNumber();
  char announcement[128];
  std::snprintf(announcement, sizeof announcement, "All meta data in Logical Drive %u will be cleared.\n", number);
  if (!confirmChange(announcement, kClearQuestion)) return false;
  // A device outside any pool needs one confirmation; a pool member needs both, and declining
  // either leaves it untouched.
  if (!device.isUsedByVandrellPro()) return true;
  std::snprintf(announcement, sizeof announcement,
                "The selected Logical Device# %u for clearing meta data is part of a Virtual Pool. \n", number);
  return confirmChange(announcement, kClearQuestion);
}

}  // namespace

unsigned int ClearMetaData::hasName(const char* word) { return sameWord(word, "CLEARMETADATA"); }

unsigned int ClearMetaData::loadArguments(char** argv, int argc, zelt::StorLibPlugin*) {
  if (argc < 3) return refuseArgument("%s", argumentsExpectedAfter("CLEARMETADATA"));
  // The command word as typed is kept for the report of a library failure.
  application = argv[1];
  if (strcasecmp(argv[2], "All") == 0) {
    allDevices = true;
  } else {
    unsigned int number = ascii2uint(argv[2]);
    // ascii2uint returns an unsigned value, so the marker for bad input is cast to the same type
    // before comparing.
    if (number == static_cast<unsigned int>(YELK_INVALID_NUMBER)) {
      return refuseArgument("CLEARMETADATA: \"%s\" is not a logical device number: expected a number (LD#) or ALL.",
                            argv[2]);
    }
    logicalDeviceNumber = static_cast<int>(number);
  }
  if (argc > 3) {
    return refuseArgument("CLEARMETADATA: \"%s\" is one word too many: expected one logical device number or ALL.",
                          argv[3]);
  }
  return 0;
}

unsigned int ClearMetaData::execute(zelt::StorLibPlugin* storlib) {
  if (YELK_DEBUG) std::fprintf(stderr, "%s: EXECUTING\n", "CLEARMETADATA");
  zelt::ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  std::vector<ZeltLogicalDevice*> devices = tieringObjectsOf<ZeltLogicalDevice>(adapter, "LogicalDevice");
  if (devices.empty()) {
    std::fputs("No logical device found with the given number\n", stderr);
    return 1;
  }
  bool cleared = false;
  for (ZeltLogicalDevice* device : devices) {
    const unsigned int number = device->getDeviceNumber();
    if (!allDevices && number != static_cast<unsigned int>(logicalDeviceNumber)) continue;
    if (device->isBootable()) {
      std::printf(
          "The selected Logical Device# %u for clearing meta data is a Bootable partition in which OS may reside. "
          "Hence aborting the operation. \n",
          number);
      // A bootable or offline device ends the command when it was named by number, but is merely
      // passed over with ALL.
      if (!allDevices) return 2;
      continue;
    }
    if (device->isOffline()) {
      std::printf(
          "The selected Logical Device# %u for clearing meta data is Offline now. Hence aborting the operation. \n",
          number);
      if (!allDevices) return 2;
      continue;
    }
    if (!clearingConfirmed(*device)) continue;
    std::printf("Started clearing metadata for Logical Device# %u. Please wait ... ", number);
    // The line has no line end yet, so without the flush it could stay in the buffer until the
    // clearing is over.
    std::fflush(stdout);
    zelt::Ret result = adapter->clearLogicalDeviceMetaData(number);
    if (result.getReturn() != 0) {
      std::fputs("FAILED.\n", stdout);
      reportLibraryFailure(result, application);
      // A library failure ends the walk even with ALL. Devices handled earlier stay cleared, and
      // the exit code is 1 regardless.
      return 1;
    }
    std::fputs("DONE.\n", stdout);
    cleared = true;
    if (!allDevices) break;
  }
  // With ALL one cleared device is enough for 0, even if others were skipped. If every question
  // was declined, the result is 2.
  return cleared ? 0 : 2;
}
