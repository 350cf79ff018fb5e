#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/rezapi/RezapiFixture.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/os/driver/RealOsDriver.h"
#include "tests/support/ChildOutcome.h"

using namespace qel;

namespace {

// A driver that answers every ioctl itself and records what it was asked.
class RecordingDriver : public RealOsDriver {
 public:
  int ioctl(int fd, unsigned long request, void*) override {
    requests.push_back({fd, request});
    errno = EAGAIN;
    return request == REZCTL_GET_NEXT_ADAPTER_FIB ? -1 : 0;
  }
  struct Request {
    int fd;
    unsigned long request;
  };
  std::vector<Request> requests;
};

class OsDriverTest : public RezapiTest {};

TEST_F(OsDriverTest, InstalledDriverTakesTheCallsUntilRemoved) {
  RecordingDriver recording;
  setOsDriver(&recording);
  EXPECT_EQ(osDriver().ioctl(7, REZCTL_SENDFIB, nullptr), 0);
  EXPECT_EQ(osDriver().ioctl(7, REZCTL_GET_NEXT_ADAPTER_FIB, nullptr), -1);
  EXPECT_EQ(errno, EAGAIN);
  setOsDriver(nullptr);
  ASSERT_EQ(recording.requests.size(), 2u);
  EXPECT_EQ(recording.requests[0].request, 0x42008u);
  EXPECT_EQ(&osDriver() == &recording, false);
}

TEST_F(OsDriverTest, RealDriverReachesFilesUnderTheRoot) {
  mkdir(rooted("/proc").c_str(), 0755);
  writeFile(rooted("/proc/devices"), "Character devices:\n250 kes\n");
  OsDriver& driver = osDriver();
  int fd = driver.open(systemPath(REZ_PROC_DEVICES).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  char text[64] = {};
  EXPECT_GT(driver.read(fd, text, sizeof text - 1), 0);
  EXPECT_NE(std::string(text).find("250 kes"), std::string::npos);
  EXPECT_EQ(driver.close(fd), 0);

  std::vector<std::string> names;
  EXPECT_EQ(driver.readDirectory(systemPath("/proc").c_str(), names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"devices"});
  EXPECT_EQ(driver.readDirectory(systemPath("/sys").c_str(), names), -1);
  EXPECT_EQ(driver.mkdir(systemPath("/dev").c_str(), 0755), 0);
  struct stat st {};
  EXPECT_EQ(driver.stat(systemPath("/dev").c_str(), &st), 0);
  EXPECT_EQ(driver.unlink(systemPath("/proc/devices").c_str()), 0);
  EXPECT_EQ(driver.lstat(systemPath("/proc/devices").c_str(), &st), -1);

  char host[256];
  EXPECT_EQ(driver.hostName(host, sizeof host), 0);
  EXPECT_GT(strlen(host), 0u);
  EXPECT_EQ(driver.ioctl(-1, REZCTL_SENDFIB, nullptr), -1);
}

// A process may end while a thread still calls the driver (the event thread
// of a controller whose library nobody closed): the real driver stays whole
// through exit() and the static destructors. In a child, which ends with
// exit(); a call on a destroyed driver is reported by the sanitizers (or
// aborts) on the child's error output, which must stay empty. Its exit status
// alone does not show it: the exiting thread may end the process first.
std::atomic<bool> driverCalled{false};

TEST(OsDriverAtExit, TheRealDriverOutlivesTheStaticDestructors) {
  FILE* errors = tmpfile();
  ASSERT_NE(errors, nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fileno(errors), STDERR_FILENO);
    setOsDriver(nullptr);
    std::thread([] {
      for (;;) {
        osDriver().ioctl(-1, REZCTL_SENDFIB, nullptr);
        driverCalled.store(true);
      }
    }).detach();
    while (!driverCalled.load()) std::this_thread::yield();
    std::exit(0);
  }
  EXPECT_EQ(testsupport::childOutcome(child), "");
  std::string written;
  rewind(errors);
  for (int c; (c = fgetc(errors)) != EOF;) written += static_cast<char>(c);
  fclose(errors);
  EXPECT_EQ(written, "");
}

}  // namespace
