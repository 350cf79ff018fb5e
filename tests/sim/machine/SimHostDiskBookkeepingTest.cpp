// The host disks of the simulated driver follow the containers however they
// change: by a request of the library, through locked() while library
// threads run, or through the model between calls. Asked with raw
// query-disk requests below the library.

#include <fcntl.h>
#include <string.h>

#include <set>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimRawCreation.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

class SimHostDiskBookkeepingTest : public SimTest {
 protected:
  void SetUp() override { openChannel(true); }

  // Whether the driver answers the query for the container with a disk.
  bool hasDisk(uint32_t container) {
    unsigned char record[QUERY_DISK_RECORD_SIZE] = {};
    setRecordU32(record, QUERY_DISK_OFFSET_CONTAINER, container);
    EXPECT_EQ(0, sim_.ioctl(ctx_.pCommContext->fd, REZCTL_QUERY_DISK, record)) << strerror(errno);
    return recordU32(record, QUERY_DISK_OFFSET_VALID) != 0 && record[QUERY_DISK_OFFSET_NAME] != '\0';
  }
  // The disk name the driver reports for the container.
  std::string diskName(uint32_t container) {
    unsigned char record[QUERY_DISK_RECORD_SIZE] = {};
    setRecordU32(record, QUERY_DISK_OFFSET_CONTAINER, container);
    EXPECT_EQ(0, sim_.ioctl(ctx_.pCommContext->fd, REZCTL_QUERY_DISK, record)) << strerror(errno);
    return std::string(reinterpret_cast<const char*>(record + QUERY_DISK_OFFSET_NAME),
                       strnlen(reinterpret_cast<const char*>(record + QUERY_DISK_OFFSET_NAME), QUERY_DISK_NAME_SIZE));
  }
  // The SCSI target (the container) of the disk behind /dev/<name>; -1 when
  // the node does not open.
  int targetBehind(const std::string& name) {
    const int fd = sim_.open(systemPath("/dev/" + name).c_str(), O_RDONLY, 0);
    if (fd < 0) return -1;
    unsigned char idLun[8] = {};
    const int rc = sim_.ioctl(fd, 0x5382 /* SCSI_IOCTL_GET_IDLUN */, idLun);
    sim_.close(fd);
    return rc == 0 ? static_cast<int>(recordU32(idLun, 0) & 0xFF) : -1;
  }
  static SimContainer container(uint32_t number) {
    SimContainer c;
    c.number = number;
    c.uid = 0x1000 + number;
    c.type = 2;
    return c;
  }
};

TEST_F(SimHostDiskBookkeepingTest, ContainersChangedOutsideTheRequestsGetTheirDisks) {
  ASSERT_FALSE(hasDisk(20));
  sim_.locked([this] { sim_.controller(0).spec().containers.containers.push_back(container(20)); });
  EXPECT_TRUE(hasDisk(20));

  // A change that leaves the table's size and the configuration age alone.
  SimContainer missing = container(21);
  missing.present = false;
  sim_.locked([&] { sim_.controller(0).spec().containers.containers.push_back(missing); });
  ASSERT_FALSE(hasDisk(21));
  sim_.controller(0).spec().containers.containers.back().present = true;
  EXPECT_TRUE(hasDisk(21));
}

// A disk node opens the disk that has its name now: a name freed by a
// removal and given to a new disk leads to the new one.
TEST_F(SimHostDiskBookkeepingTest, ADiskNodeOpensTheDiskThatHoldsItsName) {
  sim_.locked([this] {
    sim_.controller(0).spec().containers.containers.push_back(container(20));
    sim_.controller(0).spec().containers.containers.push_back(container(21));
  });
  const std::string first = diskName(20), second = diskName(21);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  EXPECT_EQ(targetBehind(first), 20);
  EXPECT_EQ(targetBehind(second), 21);

  sim_.locked([this] { sim_.hostDisks().detach(*sim_.hostDisks().find(0, 20)); });
  EXPECT_EQ(targetBehind(first), -1);
  sim_.locked([this] { sim_.controller(0).spec().containers.containers.push_back(container(22)); });
  ASSERT_EQ(diskName(22), first);
  EXPECT_EQ(targetBehind(first), 22);
  EXPECT_EQ(targetBehind(second), 21);
}

// Only a request to a controller (or its jobs) changes its containers
// between syncs: a container made by a request has its disk at the next
// open of a node, with nothing else asked of the controller in between.
class SimHostDiskRequestTest : public SimTest {
 protected:
  static constexpr uint32_t kCreate = 237, kCreated = 112;

  SimHostDiskRequestTest() : SimTest(SimScenario::arrayDrives()) {}
  void SetUp() override { openChannel(true); }

  bool opens(const std::string& name) {
    const int fd = sim_.open(systemPath("/dev/" + name).c_str(), O_RDONLY, 0);
    if (fd >= 0) sim_.close(fd);
    return fd >= 0;
  }
};

TEST_F(SimHostDiskRequestTest, AContainerMadeByARequestHasItsDiskAtTheNextOpen) {
  std::set<std::string> before;
  for (const SimHostDisk& disk : sim_.hostDisks().disks()) {
    if (disk.attached) before.insert(disk.name);
  }
  // The first name the next disk takes.
  std::string next;
  for (char letter = 'a'; next.empty() && letter <= 'z'; ++letter) {
    const std::string name = std::string("sd") + letter;
    if (before.count(name) == 0) next = name;
  }
  ASSERT_FALSE(opens(next));  // also takes the change made through hostDisks() above

  RawContainerCommand create;
  create.code = kCreate;
  create.payload = Creation().payload();
  ASSERT_EQ(create.send(sim_, ctx_.pCommContext->fd), kCreated);
  EXPECT_TRUE(opens(next));
}

}  // namespace
}  // namespace transporttest
