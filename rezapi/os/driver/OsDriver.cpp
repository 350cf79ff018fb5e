#include "rezapi/os/driver/OsDriver.h"

#include <unistd.h>

#include <atomic>

#include "rezapi/os/driver/RealOsDriver.h"

STOR_NAMESPACE_BEGIN

namespace {
RealOsDriver realDriver;
std::atomic<OsDriver*> installed{nullptr};
}  // namespace

OsDriver& osDriver() {
  OsDriver* driver = installed.load();
  return driver != nullptr ? *driver : realDriver;
}

void setOsDriver(OsDriver* driver) { installed.store(driver); }

void OsDriver::syncFileSystems() { ::sync(); }

STOR_NAMESPACE_END
