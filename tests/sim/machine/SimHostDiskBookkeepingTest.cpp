// The host disks of the simulated driver follow the containers however they
// change: by a request of the library, through locked() while library
// threads run, or through the model between calls. Asked with raw
// query-disk requests below the library.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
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

}  // namespace
}  // namespace transporttest
