#include "rezapi/os/driver/OsDriver.h"

#include <unistd.h>

#include <atomic>

#include "rezapi/os/driver/RealOsDriver.h"

STOR_NAMESPACE_BEGIN

namespace {

std::atomic<OsDriver*> installed{nullptr};

// Never destroyed: a controller's event thread keeps calling the driver until
// its library is closed, and a process may end (exit() and its static
// destructors) with the library still open.
OsDriver& realDriver() {
  static RealOsDriver* const driver = new RealOsDriver();
  return *driver;
}

}  // namespace

OsDriver& osDriver() {
  OsDriver* driver = installed.load();
  return driver != nullptr ? *driver : realDriver();
}

void setOsDriver(OsDriver* driver) { installed.store(driver); }

void OsDriver::syncFileSystems() { ::sync(); }

STOR_NAMESPACE_END
