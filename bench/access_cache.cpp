// Class views of the instance cache over 2,048 fat drive instances: the
// disk-drive view ("DD") of all of them and of one by key, against a plain
// copy of the stored instances in the same run. The views should stay within
// three times the plain copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"

using namespace qel::cim::access;

namespace {

// Fills the cache's reading side once with generated drives and times three ways of getting them
// back. The benchmarks share that cache through filledCache(), and each calls it before its timing
// loop, so whichever runs first pays for the fill outside its measured time. The two whole-set
// benchmarks report drives per second and can be compared directly, while the keyed read reports
// time per lookup.
constexpr int kDrives = 2048;

// A drive as the builders store it: five class views of about twenty
// properties in all.
CIMInstance driveInstance(int n) {
  // Splitting n by 256 keeps each id unique: n = 2047 gives 2047 / 256 = 7 and 2047 % 256 = 255,
  // hence "0_7_255".
  const std::string id = "0_" + std::to_string(n / 256) + "_" + std::to_string(n % 256);
  rezCIMInstanceWrapper drive;
  // The view reads below pass the "DD" prefix separately from the key name, so this property is
  // asked for there as plain "DeviceID".
  drive.rezAddProp<std::string>("DDDeviceID", id, true, true);
  drive.rezAddProp<std::string>("DDSystemName", "qelController_0", true, false);
  drive.rezAddProp<std::string>("DDCreationClassName", "QEL_DiskDrive", true, false);
  drive.rezAddProp<unsigned short>("DDPowerState", 1, false, false);
  drive.rezAddProp<std::vector<unsigned short>>("DDOperationalStatus", {2, 32768}, false, false);
  drive.rezAddProp<unsigned long long>("DDMaxMediaSize", 1ULL << 40, false, false);
  drive.rezAddProp<std::string>("SEDeviceID", id, true, false);
  drive.rezAddProp<unsigned long long>("SEBlockSize", 512, false, false);
  drive.rezAddProp<unsigned long long>("SENumberOfBlocks", 1ULL << 31, false, false);
  drive.rezAddProp<std::string>("SIInstanceID", "fw_" + id, true, false);
  drive.rezAddProp<std::string>("SIVersionString", "1.02", false, false);
  drive.rezAddProp<std::string>("PPInstanceID", "pkg_" + id, true, false);
  drive.rezAddProp<std::string>("PPSerialNumber", "SN" + std::to_string(100000 + n), false, false);
  drive.rezAddProp<std::string>("PPModel", "Model 7", false, false);
  drive.rezAddProp<std::string>("LPDeviceID", "port_" + id, true, false);
  drive.rezAddProp<unsigned long long>("LPSpeed", 6000000000ULL, false, false);
  drive.rezAddProp<bool>("isSesElement", false, false, false);
  return drive;
}

QelCacheManager& filledCache() {
  // The static's initializer runs on the first call only; later calls return the same filled
  // cache.
  static QelCacheManager* cache = [] {
    QelCacheManager* reading = QelCacheManager::getInstance(true);
    std::vector<CIMInstance> drives;
    for (int n = 0; n < kDrives; ++n) drives.push_back(driveInstance(n));
    reading->swapObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, drives);
    return reading;
  }();
  return *cache;
}

void PlainCopy(benchmark::State& state) {
  std::vector<CIMInstance> stored;
  // Read once ahead of the loop, so an iteration times just the vector's copy and its destruction.
  filledCache().getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", {}, false, stored);
  for (auto _ : state) {
    std::vector<CIMInstance> copy = stored;
    benchmark::DoNotOptimize(copy.data());
  }
  // The count comes from kDrives, not from the vector's size, so it holds only while the fill
  // stores exactly kDrives instances.
  state.SetItemsProcessed(state.iterations() * kDrives);
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

void EnumerateDiskDriveView(benchmark::State& state) {
  QelCacheManager& cache = filledCache();
  for (auto _ : state) {
    // A fresh vector per iteration keeps result allocation and release in the timing, as in
    // PlainCopy.
    std::vector<CIMInstance> out;
    cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "DD", {}, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kDrives);
}
BENCHMARK(EnumerateDiskDriveView)->Unit(benchmark::kMillisecond);

void KeyedDiskDriveRead(benchmark::State& state) {
  QelCacheManager& cache = filledCache();
  // This key names the last generated drive, 7 * 256 + 255 = 2047; with kDrives below 2048 no
  // stored drive would carry it.
  const std::vector<CIMProperty> keys = {
      CIMProperty("DeviceID", CIMValue<std::string>("0_7_255", false, false), true, PDT_STRING, true)};
  for (auto _ : state) {
    std::vector<CIMInstance> out;
    cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "DD", keys, false, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(KeyedDiskDriveRead)->Unit(benchmark::kMicrosecond);

}  // namespace
