// The host side of a logical drive: whether its disk carries partitions
// (MBR and GPT shapes, short reads, missing devices) and where it is mounted,
// read through the path seam under a test root.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Logical/HostDiskPartitions.h"
#include "RaidModel/Implementation/Qel/Logical/HostMountPoint.h"
#include "tests/support/HostDiskImages.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/TempDir.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;
using testsupport::writeHostFile;

class HostDiskTest : public ::testing::Test {
 protected:
  HostDiskTest() {
    for (const char* dir : {"dev", "etc"}) ::mkdir(root_.file(dir).c_str(), 0755);
    setSystemRoot(root_.path());
  }
  ~HostDiskTest() override { setSystemRoot(testsupport::processTestRoot()); }

  testsupport::TempDir root_;
};

TEST_F(HostDiskTest, EachDiskShapeGivesItsPartitionState) {
  for (const testsupport::HostDiskCase& c : testsupport::hostDiskCases()) {
    SCOPED_TRACE(c.name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.image.data());
    EXPECT_EQ(hostDiskPartitionState(bytes, c.image.size()), c.partitionState);
    writeHostFile(root_.file("dev/sdb"), c.image);
    EXPECT_EQ(readHostDiskPartitionState("/dev/sdb"), c.partitionState);
  }
}

TEST_F(HostDiskTest, ShortReadsCountAsZeroAndMissingDevicesAsUnpartitioned) {
  // Only the MBR sector: the type decides.
  writeHostFile(root_.file("dev/sdb"), testsupport::mbrImage({0x07}).substr(0, 512));
  EXPECT_EQ(readHostDiskPartitionState("/dev/sdb"), 1);
  // A protective MBR cut inside the GPT signature: the rest reads as zero.
  writeHostFile(root_.file("dev/sdb"), testsupport::gptImage({testsupport::dataPartitionGuid()}).substr(0, 516));
  EXPECT_EQ(readHostDiskPartitionState("/dev/sdb"), 2);
  // Stale bytes of an earlier, longer read never stand in for missing ones:
  // the header is complete but the entries are cut off.
  writeHostFile(root_.file("dev/sdb"), testsupport::gptImage({testsupport::dataPartitionGuid()}).substr(0, 1024));
  EXPECT_EQ(readHostDiskPartitionState("/dev/sdb"), 0);
  writeHostFile(root_.file("dev/sdb"), "");
  EXPECT_EQ(readHostDiskPartitionState("/dev/sdb"), 0);
  EXPECT_EQ(readHostDiskPartitionState("/dev/absent"), 0);
  EXPECT_EQ(readHostDiskPartitionState(""), 0);
  EXPECT_EQ(hostDiskPartitionState(nullptr, 0), 0);
}

TEST_F(HostDiskTest, TheMountTableGivesTheMountPointOfTheDevice) {
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /data ext4 rw 0 0\n"
      "  /dev/sdb   /srv/raid\txfs rw 0 0\n"
      "/dev/dsk/c1t0d0 /export ufs rw 0 0\n"
      "/dev/sdc";  // last line without an end, and without a second field
  struct Case {
    const char* device;
    const char* mountPoint;
  };
  const Case cases[] = {
      {"/dev/sdb", "/srv/raid"},          // the whole field, not a prefix of sdb1
      {"/dev/sdb1", "/data"},
      {"/dev/rdsk/c1t0d0", "/export"},    // the raw name's "rdsk" reads as "dsk"
      {"/dev/sdc", "none"},
      {"/dev/sdd", "none"},
      {"", "empty"},
  };
  writeHostFile(root_.file("etc/mtab"), table);
  for (const Case& c : cases) EXPECT_EQ(hostMountPoint(c.device), c.mountPoint) << c.device;
  ::remove(root_.file("etc/mtab").c_str());
  EXPECT_EQ(hostMountPoint("/dev/sdb"), "unknown");
  EXPECT_EQ(hostMountPoint(""), "unknown");
}

}  // namespace
}  // namespace qeltest
