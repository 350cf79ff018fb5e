// The host's side of containers against the simulated driver and SCSI layer:
// finding a container's disk, exposing it (scan file or /proc/scsi/scsi),
// its usage, removal with the driver's delete (busy retries), the mount test.

#include <errno.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerUsage.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/os/host/FauxMountTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {
namespace {

class HostDiskTest : public ContainerTest {
 protected:
  // Volumes 0, 1 and 2 on the full controller; the host found them at start
  // (sda, sdb, sdc) unless attachAtStart is off.
  // Opened without an AIF thread, so that only the calls under test wait on
  // the clock.
  void SetUp() override {
    openController(0, REZ_ACC_LL_READ_WRITE);
    host_ = sim_.hostNumberOf(0);
    for (uint32_t n : {0u, 1u, 2u, 3u}) setup(0).containers.push_back(container(n, 0x100 + n, 1));
  }
  SimHostDisk& disk(uint32_t container) {
    SimHostDisk* d = disks().find(0, container);
    EXPECT_NE(nullptr, d);
    return *d;
  }
  // Makes the simulator meet the containers (as the host at start-up).
  void meet() { faos_CtrGetUsage(ctx_, 0); }
  SimHostDisks& disks() { return sim_.hostDisks(); }
  std::vector<std::string> writes(const std::string& path) { return sim_.fileSystem().find(path)->writes; }
  std::string scanFile() const { return "/sys/class/scsi_host/host" + std::to_string(host_) + "/scan"; }
  std::string specialFile(int ctr) {
    char dst[FAUX_SPECIAL_FILE_SIZE];
    return faos_ContainerSpecialFile(ctx_, nullptr, dst, ctr);
  }
  std::string line(const char* verb, uint32_t target) {
    return "scsi " + std::string(verb) + " " + std::to_string(host_) + " 0 " + std::to_string(target) + " 0\n";
  }

  int host_ = 0;
};

TEST_F(HostDiskTest, ExposureFindsTheDiskAndRereadsItsPartitions) {
  meet();
  EXPECT_EQ("/dev/sdc", specialFile(2));
  EXPECT_EQ(1, faos_ExposeCtrToOs(ctx_, 2, 0));
  EXPECT_EQ(std::vector<std::string>{"0 2 0\n"}, writes(scanFile()));
  EXPECT_EQ(1u, disk(2).rereads);
  EXPECT_TRUE(writes("/proc/scsi/scsi").empty());

  // At the limit: no disk, no exposure, usage none, and the driver is not asked.
  const int limit = static_cast<int>(faux_HostContainerLimit(ctx_));
  sim_.failIoctl(REZCTL_QUERY_DISK, EIO);
  EXPECT_EQ("", specialFile(limit));
  EXPECT_EQ(REZ_CU_NONE, faos_CtrGetUsage(ctx_, limit));
  faos_ExposeCtrToOs(ctx_, limit, 0);
  EXPECT_EQ(1u, writes(scanFile()).size());
  EXPECT_EQ(479u, thrown([&] { specialFile(2); }));
}

TEST_F(HostDiskTest, WithoutAScanFileTheDiskIsAddedThroughProcAndMapped) {
  disks().setAttachAtStart(false);
  sim_.fileSystem().remove(scanFile());
  EXPECT_EQ("", specialFile(3));
  EXPECT_EQ(REZ_CU_UX_UNMAPPED, faos_CtrGetUsage(ctx_, 3));

  faos_ExposeCtrToOs(ctx_, 3, 0);
  EXPECT_EQ(std::vector<std::string>{line("add-single-device", 3)}, writes("/proc/scsi/scsi"));
  // The re-read found the new disk and read a byte so the driver learns its name.
  EXPECT_TRUE(disk(3).attached);
  EXPECT_EQ(1u, disk(3).reads);
  EXPECT_EQ(1u, disk(3).rereads);
  EXPECT_EQ("/dev/" + disk(3).name, specialFile(3));
  EXPECT_EQ(REZ_CU_UX_VALID, CT_GetContainerUsage(ctx_, 3));
}

TEST_F(HostDiskTest, UsageFollowsTheDriversAnswer) {
  meet();
  disks().setAttachAtStart(false);
  setup(0).containers.push_back(container(9, 0x109, 1));
  struct Case {
    const char* name;
    int ctr;
    std::function<void()> arrange;
    REZ_CONTAINER_USAGE usage;
  } cases[] = {
      {"valid", 1, [] {}, REZ_CU_UX_VALID},
      {"open", 1, [&] { disk(1).open = true; }, REZ_CU_UX_OPEN},
      {"deleted", 2, [&] { disk(2).deleted = true; }, REZ_CU_UX_DELETED},
      {"not yet on the host", 9, [] {}, REZ_CU_UX_UNMAPPED},
      {"unknown to the driver", 7, [] {}, REZ_CU_UX_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(c.usage, faos_CtrGetUsage(ctx_, c.ctr));
  }
  sim_.failIoctl(REZCTL_QUERY_DISK, EIO);
  EXPECT_EQ(479u, thrown([&] { faos_CtrGetUsage(ctx_, 1); }));
}

TEST_F(HostDiskTest, AddressOfAContainerTheDriverDoesNotKnow) {
  int instance = 0, bus = 0, target = 0, lun = 0;
  char name[FAUX_DISK_NAME_SIZE] = "x";
  EXPECT_EQ(1, faux_CtrGetInstanceBusTargetLunAndDiskDeviceName(ctx_, 7, &instance, &bus, &target, &lun, name));
  EXPECT_EQ(FAUX_UNKNOWN_INSTANCE, instance);
  EXPECT_EQ(-1, target);
  EXPECT_STREQ("", name);
}

TEST_F(HostDiskTest, DiskNamesFromTheDriverAndSysfsMustBePlain) {
  meet();
  const std::string sdc = "/dev/" + disk(2).name;
  const std::string block = "/sys/class/scsi_host/host" + std::to_string(host_) + "/device/target" +
                            std::to_string(host_) + ":0:2/" + std::to_string(host_) + ":0:2:0/block";
  // Without its node, and with a driver that knows no name, the disk can
  // only be found through sysfs.
  sim_.fileSystem().remove(sdc);
  auto listing = [&](std::initializer_list<const char*> entries) {
    for (const char* entry : entries) sim_.fileSystem().addDirectory(block + "/" + entry);
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string special;
  } cases[] = {
      {"the disk in sysfs", [&] { listing({"sdc"}); }, "/dev/sdc"},
      {"a parent entry in sysfs", [&] { listing({".."}); }, ""},
      {"two entries in sysfs", [&] { listing({"sdc", "sdq"}); }, ""},
      {"a driver name with a path", [&] { disk(2).driverName = "../etc"; }, ""},
      {"a driver name filling its field", [&] { disk(2).driverName = "sdabcdefghij"; }, "/dev/sdabcdefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.fileSystem().removeTree(block);
    disk(2).driverName.clear();
    disk(2).mapped = false;
    c.arrange();
    EXPECT_EQ(c.special, specialFile(2));
  }
}

TEST_F(HostDiskTest, RemovalDeletesTheDiskRetryingWhileTheDriverIsBusy) {
  meet();
  struct Case {
    const char* name;
    int error;
    int count;
    unsigned int status;
    uint64_t waitedMs;
  } cases[] = {
      {"accepted at once", 0, 0, 1, 0},
      {"busy four times", EBUSY, 4, 1, 4000},
      {"busy five times", EBUSY, 5, 479, 4000},
      {"refused", EIO, 1, 479, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.fileSystem().find("/proc/scsi/scsi")->writes.clear();
    disk(3).deleted = false;
    disks().attach(disk(3));
    if (c.count != 0) sim_.failIoctl(REZCTL_DELETE_DISK, c.error, c.count);
    FAOS_CTR_REMOVE_BASE* record = faos_PrepareCtrForRemoval(ctx_, 3, 1, 0);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(3u, record->container());
    const uint64_t before = clock_.monotonicMs();
    EXPECT_EQ(c.status, thrown([&] { faos_CtrRemovalComplete(ctx_, 3, 0, record); }));
    faos_FreeCtrRemoveRecord(record);
    EXPECT_EQ(c.waitedMs, clock_.monotonicMs() - before);
    const bool removed = c.status == 1;
    EXPECT_EQ(removed, disk(3).deleted);
    EXPECT_EQ(!removed, disk(3).attached);
    EXPECT_EQ(removed ? std::vector<std::string>{line("remove-single-device", 3)} : std::vector<std::string>{},
              writes("/proc/scsi/scsi"));
  }
}

TEST_F(HostDiskTest, AnOpenOrMountedDiskIsRemovedOnlyWhenForced) {
  meet();
  disk(1).open = true;
  EXPECT_EQ(480u, thrown([&] { faos_PrepareCtrForRemoval(ctx_, 1, 0, 0); }));
  EXPECT_FALSE(disk(1).deleted);
  FAOS_CTR_REMOVE_BASE* forced = faos_PrepareCtrForRemoval(ctx_, 1, 0, 1);
  ASSERT_NE(nullptr, forced);
  EXPECT_EQ(1u, forced->force());
  EXPECT_FALSE(disk(1).deleted);
  // The driver keeps answering busy while the host holds the disk.
  EXPECT_EQ(479u, thrown([&] { faos_CtrRemovalComplete(ctx_, 1, 0, forced); }));
  faos_FreeCtrRemoveRecord(forced);

  // Without the host driver nothing is asked or done.
  ctx_->bNoHostDriver = 1;
  EXPECT_EQ(nullptr, faos_PrepareCtrForRemoval(ctx_, 1, 0, 0));
  faos_CtrRemovalComplete(ctx_, 1, 0, nullptr);
  EXPECT_TRUE(writes("/proc/scsi/scsi").empty());
  ctx_->bNoHostDriver = 0;
}

TEST_F(HostDiskTest, ARemovalCompletedAsFailedKeepsTheDiskOnTheHost) {
  meet();
  FAOS_CTR_REMOVE_BASE* record = faos_PrepareCtrForRemoval(ctx_, 2, 1, 0);
  faos_CtrRemovalComplete(ctx_, 2, 1, record);
  faos_FreeCtrRemoveRecord(record);
  EXPECT_FALSE(disk(2).deleted);
  EXPECT_TRUE(disk(2).attached);
  EXPECT_EQ(std::vector<std::string>{"0 2 0\n"}, writes(scanFile()));
  EXPECT_TRUE(writes("/proc/scsi/scsi").empty());

  // A change completes with the container exposed again, failed or not.
  EXPECT_EQ(nullptr, faos_PrepareCtrForChange(ctx_, 1));
  faos_CtrChangeComplete(ctx_, 1, 1, nullptr);
  EXPECT_EQ("0 1 0\n", writes(scanFile()).back());
}

TEST_F(HostDiskTest, MountTableNamesTheDiskOrItsPartitionsInTheDeviceField) {
  struct Case {
    const char* table;
    const char* disk;
    bool mounted;
  } cases[] = {
      {"/dev/sdc1 /mnt ext4 rw 0 0\n", "/dev/sdc", true},
      {"/dev/sdc /mnt xfs rw 0 0", "sdc", true},
      {"  /dev/sdc12\t/data ext4 rw 0 0\n", "/dev/sdc", true},
      {"/dev/sdca1 /mnt ext4 rw 0 0\n", "/dev/sdc", false},
      {"/dev/sdc1x /mnt ext4 rw 0 0\n", "/dev/sdc", false},
      {"tmpfs /dev/sdc tmpfs rw 0 0\n", "/dev/sdc", false},
      {"/dev/sdb1 /mnt ext4 rw 0 0\n", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    FauxMountTableScan whole(c.disk);
    whole.feed(c.table, strlen(c.table));
    EXPECT_EQ(c.mounted, whole.finish());
    // One byte at a time: a name split between reads is still found.
    FauxMountTableScan bytes(c.disk);
    for (const char* p = c.table; *p != '\0'; ++p) bytes.feed(p, 1);
    EXPECT_EQ(c.mounted, bytes.finish());
  }

  // The host's table, with a line far longer than any read before the mount.
  const std::string table = std::string(3000, 'x') + " /x ext4 rw 0 0\n/dev/sdb2 /home ext4 rw 0 0";
  FILE* mtab = fopen(root_.file("etc/mtab").c_str(), "w");
  ASSERT_NE(nullptr, mtab);
  fputs(table.c_str(), mtab);
  fclose(mtab);
  EXPECT_EQ(1, faos_ContainerIsMounted("/dev/sdb"));
  EXPECT_EQ(0, faos_ContainerIsMounted("/dev/sd"));
  EXPECT_EQ(0, faos_ContainerIsMounted(""));
  ::remove(root_.file("etc/mtab").c_str());
  EXPECT_EQ(0, faos_ContainerIsMounted("/dev/sdb"));
}

}  // namespace
}  // namespace adaptertest
