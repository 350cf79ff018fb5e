// The simulated tiering driver's replies read through the library's reply
// readers, its refusals, and replies spoilt by injected faults.
#include <stdio.h>
#include <string.h>

#include <functional>
#include <memory>

#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "RaidModel/Implementation/Harnoke/JovIoctl.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

using namespace zelt;

namespace {

// Runs one request through a member of the command class, with the buffer type deduced from the
// pointer to that member. The status is checked with EXPECT, since ASSERT needs a void function;
// the buffer is therefore handed back on a mismatch too. An expected 0xFFFFFFFF means that the
// call itself failed.
template <typename Buffer>
std::unique_ptr<Buffer> fetch(uint32_t (ZeltLinuxIoctlCommand::*builder)(Buffer*), uint32_t expected = 0) {
  auto buffer = std::make_unique<Buffer>();
  ZeltLinuxIoctlCommand command;
  EXPECT_EQ((command.*builder)(buffer.get()), expected);
  return buffer;
}

}  // namespace

// The expected values mirror kSeededDriver, so a change to that seed must be carried over here.
// ASSERT guards the counts, because the members after them are indexed and a short vector must
// stop the test.
TEST_F(JovSimTest, RepliesReadBackTheDriverState) {
  seed(kSeededDriver);
  JovDaemonInfo info = readJovDaemonInfo(*fetch(&ZeltLinuxIoctlCommand::getJovDaemonInfo));
  EXPECT_EQ(info.productName, "tiering driver");
  EXPECT_EQ(info.majorVersion, 2);
  EXPECT_EQ(info.minorVersion, 3);
  EXPECT_EQ(info.buildNumber, 44);
  EXPECT_EQ(info.features, 0x370u);
  EXPECT_EQ(info.adjustments, 0x30017u);
  EXPECT_EQ(info.chunkSizes, 0x888u);
  EXPECT_EQ(info.maxPoolLevels, 2);
  EXPECT_EQ(info.maxVolumes, 2);
  EXPECT_EQ(info.maxPools, 4);
  EXPECT_EQ(info.furtherLimit1, 300);
  EXPECT_EQ(info.furtherLimit2, 9);
  EXPECT_EQ(info.enabled, 1);

  auto devices = fetch(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo);
  ASSERT_EQ(jovDeviceCount(*devices), 4u);
  JovLogicalDeviceRecord first = readJovLogicalDevice(*devices, 0);
  EXPECT_EQ(first.name, "sdb");
  EXPECT_EQ(first.serial, "SER-1");
  EXPECT_EQ(first.wwid, "5000c5");
  EXPECT_EQ(first.vendor, "VEND");
  EXPECT_EQ(first.model, "MODEL-1");
  EXPECT_EQ(first.capacity, 2097152u);
  EXPECT_EQ(first.deviceNumber, 1);
  EXPECT_EQ(first.properties, 1);
  EXPECT_EQ(first.interfaceType, 2);
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(readJovLogicalDevice(*devices, 2).status, 2);
  EXPECT_EQ(readJovLogicalDevice(*devices, 2).deviceNumber, 7);

  auto pools = fetch(&ZeltLinuxIoctlCommand::getTierInfo);
  ASSERT_EQ(jovPoolCount(*pools), 1u);
  JovPoolRecord pool = readJovPool(*pools, 0);
  EXPECT_EQ(pool.name, "fast");
  EXPECT_EQ(pool.description, "ssd pool");
  EXPECT_EQ(pool.poolId, 10u);
  EXPECT_EQ(pool.status, 1);
  ASSERT_EQ(pool.members.size(), 2u);
  EXPECT_EQ(pool.members[1].serial, "SER-2");
  // A range names its last sector, so 4194303 counted from 0 means 4194304 sectors; with the
  // 2097152 of device 1 that gives the pool's capacity of 6291456.
  EXPECT_EQ(pool.members[1].firstRangeEnd, 4194303u);
  EXPECT_EQ(pool.members[1].rangeCount, 1);
  EXPECT_EQ(pool.volumeCount, 1);
  EXPECT_EQ(pool.capacity, 6291456u);
  EXPECT_EQ(pool.chunkSize, 2048u);
  EXPECT_EQ(pool.driverLevel, 1);

  auto volumes = fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo);
  ASSERT_EQ(jovVolumeCount(*volumes), 1u);
  JovVolumeRecord volume = readJovVolume(*volumes, 0);
  EXPECT_EQ(volume.name, "vol");
  EXPECT_EQ(volume.description, "tiered");
  EXPECT_EQ(volume.capacity, 1048576u);
  EXPECT_EQ(volume.volumeId, 20u);
  ASSERT_EQ(volume.members.size(), 1u);
  EXPECT_EQ(volume.members[0].poolId, 10u);
  // 512 chunks of the pool's 2048 sectors make 1048576, which is both the used size and the
  // volume's capacity.
  EXPECT_EQ(volume.members[0].maxChunks, 512u);
  EXPECT_EQ(volume.members[0].usedSize, 1048576u);
  EXPECT_EQ(volume.features, 0x100u);
  EXPECT_EQ(volume.maxMoveChunks, 5u);
  EXPECT_EQ(volume.moveThreshold, 6u);
  EXPECT_EQ(volume.statsSetting, 7u);
  EXPECT_EQ(volume.poolsSupported, 2u);
  EXPECT_EQ(volume.state, 1);
  EXPECT_EQ(volume.knobSetting, 2);

  auto stats = std::make_unique<_JOV_IOCTL_VD_USER_STAT_BUFFER>();
  ASSERT_EQ(ZeltLinuxIoctlCommand().getVDStats(stats.get(), 20), 0u);
  d_ioctl_user_stat stat = readJovUserStat(*stats);
  // Listed in the order in which the seed numbers them from 1 to 12, so a reader that swaps or
  // shifts a field fails at the index concerned.
  const uint64_t counters[] = {stat.ssd_vd_total_chunks, stat.ssd_vd_extra_chunks, stat.hdd_vd_total_chunks,
                               stat.reserved1,           stat.read_io_cnt,         stat.write_io_cnt,
                               stat.seq_io_cnt,          stat.ran_io_cnt,          stat.ssd_rio_cnt,
                               stat.ssd_wio_cnt,         stat.vd_chunk_size,       stat.vd_total_chunks};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(counters[i], i + 1) << "counter " << i;
  EXPECT_EQ(stat.vd_feature, 0x100u);

  ASSERT_EQ(ZeltLinuxIoctlCommand().resetVDStats(20), 0u);
  ASSERT_EQ(ZeltLinuxIoctlCommand().getVDStats(stats.get(), 20), 0u);
  stat = readJovUserStat(*stats);
  // The three are unsigned, and were 5, 6 and 10 before the reset, so one left untouched would
  // make the sum differ from 0.
  EXPECT_EQ(stat.read_io_cnt + stat.write_io_cnt + stat.ssd_wio_cnt, 0u) << "reset clears the I/O counters";
  EXPECT_EQ(stat.vd_total_chunks, 12u) << "and keeps the geometry";
}

// Creates a pool, puts a volume on it and removes both again, reading the driver's lists in
// between. The new ids feed the later requests, so the steps depend on their order.
TEST_F(JovSimTest, RequestsChangeTheDriverAsADriverWould) {
  seed(kSeededDriver);
  ZeltLinuxIoctlCommand command;
  VirtualPoolSpec params;
  strcpy(params.name, "slow");
  params.NumValidLds = 1;
  params.Lds[0].LdIndex = 7;
  params.totalCapacity = 8388608;
  params.chunkSize = 2048;
  params.tierLevel = 3;
  auto create = std::make_unique<_JOV_TIER_IOCTL_CREATE_BUFFER>();
  ASSERT_EQ(command.createTier(create.get(), params), 0u);
  // The driver answers in the buffer of the request: the new id stands at offset 0x10, for pools
  // and for volumes alike.
  uint32_t poolId = recordU32(create->bytes, 0x10);

  auto devices = fetch(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo);
  // Index 2 is device number 7, the one named in Lds[0]; bit 0 of its properties is the in-use
  // mark and the other bits are masked away.
  EXPECT_EQ(readJovLogicalDevice(*devices, 2).properties & 1, 1) << "a member is marked as in use";
  auto pools = fetch(&ZeltLinuxIoctlCommand::getTierInfo);
  ASSERT_EQ(jovPoolCount(*pools), 2u);
  JovPoolRecord pool = readJovPool(*pools, 1);
  EXPECT_EQ(pool.poolId, poolId);
  EXPECT_EQ(pool.driverLevel, 3);
  ASSERT_EQ(pool.members.size(), 1u);
  EXPECT_EQ(pool.members[0].serial, "SER-7");
  EXPECT_EQ(pool.members[0].firstRangeEnd, 8388607u);

  VirtualVolumeSpec volume = volumeSpec();
  strcpy(volume.name, "second");
  volume.numValidPools = 2;
  volume.vdSources[0].tierID = 10;
  volume.vdSources[0].usedSize = 4096;
  volume.vdSources[1].tierID = poolId;
  volume.vdSources[1].usedSize = 2048;
  auto createVolume = std::make_unique<_JOV_VD_IOCTL_CREATE_BUFFER>();
  ASSERT_EQ(command.createVD(createVolume.get(), volume), 0u);
  uint32_t volumeId = recordU32(createVolume->bytes, 0x10);
  EXPECT_NE(volumeId, poolId) << "each create gets a new id";

  auto volumes = fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo);
  ASSERT_EQ(jovVolumeCount(*volumes), 2u);
  JovVolumeRecord made = readJovVolume(*volumes, 1);
  ASSERT_EQ(made.members.size(), 2u);
  EXPECT_EQ(made.members[1].poolId, poolId);
  EXPECT_EQ(made.members[1].maxChunks, 1u) << "2048 sectors of 2048-sector chunks";

  auto stats = std::make_unique<_JOV_IOCTL_VD_USER_STAT_BUFFER>();
  ASSERT_EQ(command.getVDStats(stats.get(), 20), 0u);
  uint64_t first = readJovUserStat(*stats).read_io_cnt;
  ASSERT_EQ(command.getVDStats(stats.get(), volumeId), 0u);
  EXPECT_NE(readJovUserStat(*stats).read_io_cnt, first) << "each volume has its own counters";

  auto remove = std::make_unique<_JOV_VD_IOCTL_REMOVE_BUFFER>();
  // The volume goes first, because the driver refuses with status 1 to delete a pool that a volume
  // still uses.
  ASSERT_EQ(command.deleteVD(remove.get(), volumeId), 0u);
  auto removePool = std::make_unique<_JOV_TIER_IOCTL_REMOVE_BUFFER>();
  ASSERT_EQ(command.deleteTier(removePool.get(), poolId), 0u);
  devices = fetch(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo);
  EXPECT_EQ(readJovLogicalDevice(*devices, 2).properties & 1, 0) << "a deleted pool frees its members";
}

TEST_F(JovSimTest, DriverRefusesWhatADriverWould) {
  // Two more free devices, so that pools two to four each have one.
  seed(std::string(kSeededDriver) + "device number=9 name=\"sdf\" serial=\"SER-9\" capacity=4096 status=1\n" +
       "device number=11 name=\"sdg\" serial=\"SER-11\" capacity=4096 status=1\n");
  // The rows below share one driver and run from top to bottom. The seed holds one pool and one
  // volume; the accepted rows fill it up to two volumes and four pools, and the refusals after
  // them rely on that. Moving or dropping an accepted row changes what later rows meet.
  ZeltLinuxIoctlCommand command;
  auto removePool = [&](unsigned id) {
    auto b = std::make_unique<_JOV_TIER_IOCTL_REMOVE_BUFFER>();
    return command.deleteTier(b.get(), id);
  };
  // A pool named after its device, of that device's first 1024 sectors.
  auto createPool = [&](unsigned count, unsigned device, uint32_t level = 1) {
    VirtualPoolSpec params;
    snprintf(params.name, sizeof params.name, "pool %u", device);
    params.tierLevel = level;
    params.NumValidLds = count;
    params.totalCapacity = 1024;
    params.chunkSize = 2048;
    for (auto& ld : params.Lds) ld.LdIndex = device;
    auto b = std::make_unique<_JOV_TIER_IOCTL_CREATE_BUFFER>();
    return command.createTier(b.get(), params);
  };
  auto createVolume = [&](unsigned pools, unsigned poolId) {
    VirtualVolumeSpec params = volumeSpec();
    params.numValidPools = pools;
    params.vdSources[0].tierID = params.vdSources[1].tierID = poolId;
    params.vdSources[0].usedSize = params.vdSources[1].usedSize = 2048;
    auto b = std::make_unique<_JOV_VD_IOCTL_CREATE_BUFFER>();
    return command.createVD(b.get(), params);
  };
  // Sends a bare 56-byte header, to try an unknown code or a declared length that does not fit the
  // code. The code goes to offset 0x08 and the length to 0x14; the status comes back at 0x0C. A
  // failed call answers 0xFFFFFFFF, which keeps it apart from a refusal.
  auto headerOnly = [&](uint32_t code, uint32_t declared) {
    uint8_t header[56] = {'Z', 'e', 'l', 't'};
    setRecordU32(header, 0x08, code);
    setRecordU32(header, 0x14, declared);
    return command.sendCommand(header, 0) != 0 ? 0xFFFFFFFFu : recordU32(header, 0x0C);
  };
  struct Row {
    const char* what;
    std::function<uint32_t()> send;
    uint32_t status;
  };
  // The row for pools two to four joins three statuses with a bitwise or, which gives 0 only if
  // all three creates succeed. Device 7 is still free after it, so the fifth pool is turned away
  // for the number of pools and not for its member.
  const Row rows[] = {
      {"unknown code", [&] { return headerOnly(0x1003, 0); }, 2},
      {"declared length of another request", [&] { return headerOnly(0x1008, 56); }, 3},
      {"deleting a pool a volume uses", [&] { return removePool(10); }, 1},
      {"deleting an unknown pool", [&] { return removePool(11); }, 5},
      {"nine pool members", [&] { return createPool(9, 7); }, 3},
      {"a member the driver does not have", [&] { return createPool(1, 3); }, 5},
      {"a pool level the driver does not know", [&] { return createPool(1, 7, 2); }, 3},
      {"three volume members", [&] { return createVolume(3, 10); }, 3},
      {"a volume over an unknown pool", [&] { return createVolume(1, 99); }, 5},
      {"clearing a pool member's metadata", [&] { return ZeltLinuxIoctlCommand().clearLogicalDeviceMetaData(1); }, 1},
      {"clearing an unknown device", [&] { return ZeltLinuxIoctlCommand().clearLogicalDeviceMetaData(99); }, 5},
      {"statistics of an unknown volume", [&] { return ZeltLinuxIoctlCommand().resetVDStats(21); }, 5},
      {"a second volume fits", [&] { return createVolume(1, 10); }, 0},
      {"a third volume does not", [&] { return createVolume(1, 10); }, 3},
      {"pools two to four fit", [&] { return createPool(1, 8) | createPool(1, 9) | createPool(1, 11); }, 0},
      {"a fifth pool does not", [&] { return createPool(1, 7); }, 3},
  };
  for (const Row& row : rows) EXPECT_EQ(row.send(), row.status) << row.what;
}

// 299 seeded events and one pushed make 300: the first reply carries 256, the second the remaining
// 44, and a third succeeds with a count of 0. Order is kept, so index 43 of the second reply is
// number 256 + 43 = 299, the pushed one.
TEST_F(JovSimTest, EventsDrainAtMost256PerReply) {
  std::string queued;
  for (int i = 0; i < 299; ++i) {
    // The times start at 2 to the power of 32, so a reader that kept only the low 32 bits would
    // give 255 for the last event of the first reply.
    queued += "event time=" + std::to_string(0x100000000ull + i) + " code=0x40 id=" + std::to_string(1000 + i) +
              " action=3 value=9 text=\"event " + std::to_string(i) + "\"\n";
  }
  char error[256] = "";
  ASSERT_EQ(jovsim_seed_text(queued.c_str(), error, sizeof error), 0) << error;
  ASSERT_EQ(jovsim_push_event(0x100000000ull + 299, 0x41, "event 299", 1299, 3, 9), 0);
  auto events = fetch(&ZeltLinuxIoctlCommand::getEvents);
  ASSERT_EQ(jovEventCount(*events), 256u);
  JovEventRecord last = readJovEvent(*events, 255);
  EXPECT_EQ(last.time, 0x100000000ull + 255);
  EXPECT_EQ(last.code, 0x40);
  EXPECT_EQ(last.text, "event 255");
  EXPECT_EQ(last.eventId, 1255u);
  EXPECT_EQ(last.actionId, 3);
  EXPECT_EQ(last.value, 9);
  events = fetch(&ZeltLinuxIoctlCommand::getEvents);
  ASSERT_EQ(jovEventCount(*events), 44u);
  EXPECT_EQ(readJovEvent(*events, 0).text, "event 256");
  EXPECT_EQ(readJovEvent(*events, 43).code, 0x41) << "a pushed event queues behind the seeded ones";
  EXPECT_EQ(jovEventCount(*fetch(&ZeltLinuxIoctlCommand::getEvents)), 0u);
}

TEST_F(JovSimTest, SpoiltRepliesAreReadOnlyInsideTheirBuffers) {
  seed(kSeededDriver);
  // One event must be queued so that the first events reply has a record whose text can fill its
  // field.
  ASSERT_EQ(jovsim_push_event(1, 2, "an event", 3, 4, 5), 0);
  // The first fault of a code that matches is the one a request meets.
  for (uint32_t code : {0x1011u, 0x1002u, 0x100Cu, 0x100Du, 0x1024u}) {
    // The unterminated fault has 0 as its last argument and is used up by the first request; the
    // one that spoils the counts has 1 and stays. The first half must therefore send each request
    // exactly once, or a later check would meet the wrong fault.
    ASSERT_EQ(jovsim_fault(code, JOVSIM_FAULT_UNTERMINATED, 0, 0), 0);
    ASSERT_EQ(jovsim_fault(code, JOVSIM_FAULT_COUNTS, 0, 1), 0);
  }
  // First every text fills its field with no terminator.
  EXPECT_EQ(readJovDaemonInfo(*fetch(&ZeltLinuxIoctlCommand::getJovDaemonInfo)).productName.size(), 64u);
  auto devices = fetch(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo);
  JovLogicalDeviceRecord device = readJovLogicalDevice(*devices, 0);
  EXPECT_EQ(device.name.size(), 32u);
  EXPECT_EQ(device.serial.size(), 64u);
  EXPECT_EQ(device.wwid.size(), 8u);
  EXPECT_EQ(device.vendor.size(), 32u);
  EXPECT_EQ(device.model.size(), 32u);
  JovPoolRecord pool = readJovPool(*fetch(&ZeltLinuxIoctlCommand::getTierInfo), 0);
  EXPECT_EQ(pool.name.size(), 32u);
  EXPECT_EQ(pool.description.size(), 64u);
  JovVolumeRecord volume = readJovVolume(*fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo), 0);
  EXPECT_EQ(volume.name.size(), 32u);
  auto events = fetch(&ZeltLinuxIoctlCommand::getEvents);
  EXPECT_EQ(readJovEvent(*events, 0).text.size(), 256u);
  // The event's own text still stands at the front; the bytes after it are filler up to the edge
  // of the 256-byte field.
  EXPECT_EQ(readJovEvent(*events, 0).text.substr(0, 8), "an event");

  // Then the counts stand past the arrays, and the readers keep to them.
  devices = fetch(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo);
  // The raw count is checked first: it shows that the fault did reach the reply, so the 256 after
  // it is the reader's own limit.
  EXPECT_EQ(recordU32(devices->bytes, 0xB838), 0xFFFFFFFFu);
  EXPECT_EQ(jovDeviceCount(*devices), 256u);
  auto pools = fetch(&ZeltLinuxIoctlCommand::getTierInfo);
  EXPECT_EQ(jovPoolCount(*pools), 4u);
  EXPECT_EQ(readJovPool(*pools, 0).members.size(), 8u);
  EXPECT_EQ(readJovPool(*pools, 3).members.size(), 0u) << "an unused record reads as empty";
  auto volumes = fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo);
  EXPECT_EQ(jovVolumeCount(*volumes), 2u);
  EXPECT_EQ(readJovVolume(*volumes, 0).members.size(), 2u);
  // At most one event was ever queued, so the 256 comes from the spoilt count alone.
  EXPECT_EQ(jovEventCount(*fetch(&ZeltLinuxIoctlCommand::getEvents)), 256u);
  EXPECT_EQ(readJovLogicalDevice(*devices, 256).name, "") << "an index past the array";
}

// The last argument of jovsim_fault decides how long a fault lives: 1 keeps it for later matching
// requests, 0 drops it after the first. A status fault answers in the reply, while a call fault
// fails the call. The volume request in between shows that a fault touches only its own code.
TEST_F(JovSimTest, FaultsFireOnceOrAlways) {
  seed(kSeededDriver);
  ASSERT_EQ(jovsim_fault(0x1011, JOVSIM_FAULT_STATUS, 6, 1), 0);
  ASSERT_EQ(jovsim_fault(0x100C, JOVSIM_FAULT_CALL, 0, 1), 0);
  for (int i = 0; i < 3; ++i) {
    fetch(&ZeltLinuxIoctlCommand::getJovDaemonInfo, 6);
    fetch(&ZeltLinuxIoctlCommand::getTierInfo, 0xFFFFFFFF);
  }
  fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo, 0);
  ASSERT_EQ(jovsim_fault(0x100D, JOVSIM_FAULT_STATUS, 4, 0), 0);
  fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo, 4);
  fetch(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo, 0);
}

TEST_F(JovSimTest, AFaultKeptForOneObjectLetsRequestsOnOthersThrough) {
  // Volume 20 of the seed and a second volume 21; the fault waits for 21.
  seed(std::string(kSeededDriver) +
       "volume id=21 name=\"second\" capacity=2048 features=0x100 state=1 knob=2\n"
       "fault code=0x1017 kind=status value=5 mode=once object=21\n");
  // The first two requests leave the fault in place: one has its code but another object, the
  // other its object but another code. Only the request that matches in both meets status 5.
  auto stats = std::make_unique<_JOV_IOCTL_VD_USER_STAT_BUFFER>();
  EXPECT_EQ(ZeltLinuxIoctlCommand().getVDStats(stats.get(), 20), 0u);
  EXPECT_EQ(ZeltLinuxIoctlCommand().resetVDStats(21), 0u) << "another request on the object";
  EXPECT_EQ(ZeltLinuxIoctlCommand().getVDStats(stats.get(), 21), 5u);
  EXPECT_EQ(ZeltLinuxIoctlCommand().getVDStats(stats.get(), 21), 0u) << "used up";
}

TEST_F(JovSimTest, RequestsTheDriverCannotTakeFailTheCall) {
  // The last of the four opening letters is wrong, which is enough for the driver to fail the call
  // instead of answering with a status.
  uint8_t header[56] = {'Z', 'e', 'l', 'x'};
  EXPECT_EQ(jov_ioctl(header), -1) << "not a request";
  JovSimJournalEntry entry{};
  EXPECT_EQ(lastRequest(&entry).size(), 56u) << "journalled all the same";
  EXPECT_EQ(entry.result, -1);
  EXPECT_EQ(jov_ioctl(nullptr), -1);

  ASSERT_EQ(jovsim_set_directory(""), 0);
  fetch(&ZeltLinuxIoctlCommand::getJovDaemonInfo, 0xFFFFFFFF);  // no driver
  // The directory is set back first, because the state file written next lies in it and must be
  // the one the driver loads.
  ASSERT_EQ(jovsim_set_directory(dir_.path().c_str()), 0);

  FILE* state = fopen(dir_.file("jovsim.state").c_str(), "w");
  ASSERT_NE(state, nullptr);
  fputs("info enabled=1\nvolume id=1 knob=300\n", state);
  fclose(state);
  fetch(&ZeltLinuxIoctlCommand::getJovDaemonInfo, 0xFFFFFFFF);  // a spoilt state file
}

TEST_F(JovSimTest, BadSeedsNameTheirLine) {
  struct Row {
    const char* seed;
    const char* error;
  };
  const Row rows[] = {
      {"info enabled=1\n\nshelf id=1\n", "line 3: unknown record 'shelf'"},
      {"device number=70000\n", "line 1: bad number '70000' for 'number'"},
      {"device number=-1\n", "line 1: bad number '-1' for 'number'"},
      {"# comment\ndevice colour=red\n", "line 2: unknown field 'colour'"},
      {"device name=\"open\n", "line 1: unterminated text in 'name'"},
      {"device name=\"a\\q\"\n", "line 1: bad escape in 'name'"},
      {"device name\n", "line 1: field 'name' has no value"},
      {"member pool=3 serial=\"S\"\n", "line 1: member of unknown pool 3"},
      {"source pool=3\n", "line 1: source without a volume id"},
      {"volume id=1 counters=1,2,x\n", "line 1: bad number 'x' for 'counters'"},
      {"fault code=0x1006 kind=sometimes\n", "line 1: unknown fault kind 'sometimes'"},
      {"pool id=1\npool id=2\npool id=3\npool id=4\npool id=5\n", "line 5: more than 4 pools"},
  };
  for (const Row& row : rows) {
    // Cleared for each row, so a message left from the row before cannot pass for this one's.
    char error[256] = "";
    EXPECT_EQ(jovsim_seed_text(row.seed, error, sizeof error), -1) << row.seed;
    EXPECT_STREQ(error, row.error) << row.seed;
  }
  char error[256] = "";
  EXPECT_EQ(jovsim_seed_file(dir_.file("missing").c_str(), error, sizeof error), -1);
  EXPECT_NE(strstr(error, "missing"), nullptr);

  std::string devices;
  // Numbers 0 to 256 make 257 devices, one more than the driver takes, and the last line is the
  // one named.
  for (int i = 0; i < 257; ++i) devices += "device number=" + std::to_string(i) + "\n";
  EXPECT_EQ(jovsim_seed_text(devices.c_str(), error, sizeof error), -1);
  EXPECT_STREQ(error, "line 257: more than 256 devices");
}

TEST_F(JovSimTest, SeedFileRoundTripsNamesWithBlanksAndControlCharacters) {
  FILE* file = fopen(dir_.file("seed.txt").c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The doubled backslashes belong to the C++ literal; the file itself holds a backslash before
  // x01, before the quote and before the second backslash, and the seed reader turns each such
  // escape into one byte.
  fputs("device number=1 name=\"two words\" vendor=\"V\\x01X\" serial=\"q\\\"uote\\\\\"\n", file);
  fclose(file);
  char error[256] = "";
  ASSERT_EQ(jovsim_seed_file(dir_.file("seed.txt").c_str(), error, sizeof error), 0) << error;
  // Loaded and saved again around each request, the texts keep every byte.
  fetch(&ZeltLinuxIoctlCommand::getJovDaemonInfo);
  JovLogicalDeviceRecord device = readJovLogicalDevice(*fetch(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo), 0);
  EXPECT_EQ(device.name, "two words");
  EXPECT_EQ(device.vendor, "V\x01X");
  EXPECT_EQ(device.serial, "q\"uote\\");
}
