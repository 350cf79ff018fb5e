/*
 * Asks a RAID library, loaded with dlopen for a single call, about the logical devices of a
 * collection. The serial numbers are gathered first, the library's getLogicalValues function then
 * fills a local array, and only a successful answer is added to the caller's vector.
 */
#include "yelk_zelt/LogicalValuesFromQel.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

namespace {

// unique_ptr calls this only for a handle that is not null, so a failed dlopen is not passed to
// dlclose.
struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

}  // namespace

bool getLogicalValuesFromQEL(zelt::FilterCollection* devices, std::vector<TVX_LogicalValues>& values) {
  return getLogicalValuesFromLibrary(kLogicalValuesLibrary, devices, values);
}

bool getLogicalValuesFromLibrary(const char* library, zelt::FilterCollection* devices,
                                 std::vector<TVX_LogicalValues>& values) {
  std::string serials[kMaxLogicalValuesSerials];
  unsigned count = 0;
  if (devices == nullptr) return false;
  unsigned looked = static_cast<unsigned>(std::min<unsigned long>(devices->size(), kMaxLogicalValuesSerials));
  for (unsigned i = 0; i < looked; ++i) {
    auto* device = dynamic_cast<zelt::ZeltLogicalDevice*>(devices->elementAt(static_cast<int>(i)));
    // Devices without a serial number are left out, so count can be lower than looked and a
    // serial's index need not match the device's position.
    if (device == nullptr || device->getSerialNum() == nullptr || device->getSerialNum()[0] == '\0') continue;
    serials[count++] = device->getSerialNum();
  }
  // Room for every serial that could be passed, so a callee that writes past
  // the count it was given still stays inside the array.
  auto found = std::make_unique<TVX_LogicalValues[]>(kMaxLogicalValuesSerials);
  LibraryHandle handle(dlopen(library, RTLD_LAZY));
  if (!handle) return false;
  dlerror();
  auto function = reinterpret_cast<GetLogicalValuesFunction>(dlsym(handle.get(), "getLogicalValues"));
  if (function == nullptr) return false;
  unsigned fetched = 0;
  if (!function(count, serials, found.get(), &fetched) || fetched == 0) return false;
  // Appends after what values already holds. The library's own count is capped: with 3 serials
  // passed and 5 reported, 3 records are taken.
  values.insert(values.end(), found.get(), found.get() + std::min(fetched, count));
  return true;
}
