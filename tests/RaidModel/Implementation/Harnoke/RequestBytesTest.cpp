// Every request of the tiering library as the driver receives it: header,
// declared length and record bytes, read back from the simulated driver's
// journal.
#include <string.h>

#include <functional>
#include <memory>

#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"
#include "tests/support/FilledField.h"

using namespace zelt;

namespace {

// A zeroed buffer of the request type (the builder must zero it again).
template <typename Buffer>
std::unique_ptr<Buffer> filledBuffer() {
  auto buffer = std::make_unique<Buffer>();
  // Every byte starts as 0xA5, not 0, so a byte the builder forgets to set reaches the journal as
  // 0xA5 and fails the checks for zero.
  memset(buffer.get(), 0xA5, sizeof(Buffer));
  return buffer;
}

template <typename Buffer, typename... Args>
uint32_t send(uint32_t (ZeltLinuxIoctlCommand::*builder)(Buffer*, Args...), Args... args) {
  // Command and buffer are new for every request, so the rows share nothing but the driver's
  // state.
  ZeltLinuxIoctlCommand command;
  auto buffer = filledBuffer<Buffer>();
  return (command.*builder)(buffer.get(), args...);
}

VirtualPoolSpec poolSpec(const char* name) {
  VirtualPoolSpec params;
  testsupport::fillField(params.name, name);  // a long name fills the field unterminated
  testsupport::fillField(params.description, "pool description");
  return params;
}

// One request and what the journal must show for it. The declared length comes in two forms:
// either the record without the 56-byte header, as in 467 - 56 = 411 for a new pool, or the whole
// buffer, as in 336 for a new volume. A request without a record is 56 bytes long and declares 0.
struct RequestRow {
  const char* name;
  std::function<uint32_t()> send;
  uint32_t code;
  size_t bufferSize;
  uint32_t declaredLength;
  uint32_t objectId;
};

}  // namespace

TEST_F(JovSimTest, EveryRequestCarriesItsHeaderSizeAndDeclaredLength) {
  seed(kSeededDriver);
  VirtualPoolSpec newPool = poolSpec("p");
  newPool.NumValidLds = 1;
  // Device 7 belongs to no seeded pool, and 1024 lies well within its capacity, so the driver can
  // accept the new pool.
  newPool.Lds[0].LdIndex = 7;
  newPool.totalCapacity = 1024;
  newPool.tierLevel = 1;
  VirtualPoolSpec renamed = poolSpec("renamed");
  renamed.tierLevel = 1;
  // A volume over the new pool (id 30), sent once the seeded ones are gone.
  VirtualVolumeSpec volume = volumeSpec();
  volume.numValidPools = 1;
  volume.vdSources[0].tierID = 30;
  volume.vdSources[0].usedSize = 1024;
  // The order of the rows matters, since they all act on one driver. Volume 20 is changed and
  // queried before it is deleted, and it is deleted before its pool 10. The last row needs pool
  // 30, which the "create pool" row made. The lambdas hold references to the specs above, which
  // must outlive the table.
  const RequestRow rows[] = {
      {"daemon info", [] { return send(&ZeltLinuxIoctlCommand::getJovDaemonInfo); }, 0x1011, 272, 216, 0},
      {"logical devices", [] { return send(&ZeltLinuxIoctlCommand::getLogicalDeviceInfo); }, 0x1002, 47164, 47164, 0},
      {"pools", [] { return send(&ZeltLinuxIoctlCommand::getTierInfo); }, 0x100C, 4669, 4669, 0},
      {"volumes", [] { return send(&ZeltLinuxIoctlCommand::getVirtualDeviceInfo); }, 0x100D, 729, 729, 0},
      {"create pool", [&] { return send<_JOV_TIER_IOCTL_CREATE_BUFFER, VirtualPoolSpec&>(
                                &ZeltLinuxIoctlCommand::createTier, newPool); },
       0x1006, 467, 411, 0},
      {"modify pool", [&] { return send<_JOV_IOCTL_TIER_MOD_PROP_BUFFER, unsigned, const VirtualPoolSpec&>(
                                &ZeltLinuxIoctlCommand::modifyTier, 10u, renamed); },
       0x100E, 154, 98, 10},
      {"modify volume", [&] { return send<_JOV_IOCTL_VD_MOD_PROP_BUFFER, unsigned, VirtualVolumeSpec&>(
                                  &ZeltLinuxIoctlCommand::modifyVD, 20u, volume); },
       0x100F, 166, 110, 20},
      {"flush volume", [] { return send<_JOV_IOCTL_VD_FLUSH_BUFFER, unsigned>(&ZeltLinuxIoctlCommand::flushVD, 20u); },
       0x1014, 56, 0, 20},
      {"statistics", [] { return send<_JOV_IOCTL_VD_USER_STAT_BUFFER, unsigned>(
                              &ZeltLinuxIoctlCommand::getVDStats, 20u); },
       0x1017, 216, 160, 20},
      {"reset statistics", [] { return ZeltLinuxIoctlCommand().resetVDStats(20); }, 0x1031, 56, 0, 20},
      {"events", [] { return send(&ZeltLinuxIoctlCommand::getEvents); }, 0x1024, 71738, 71738, 0},
      {"clear metadata", [] { return ZeltLinuxIoctlCommand().clearLogicalDeviceMetaData(8); }, 0x1025, 56, 0, 8},
      {"delete volume", [] { return send<_JOV_VD_IOCTL_REMOVE_BUFFER, unsigned>(&ZeltLinuxIoctlCommand::deleteVD, 20u); },
       0x100B, 56, 0, 20},
      {"delete pool", [] { return send<_JOV_TIER_IOCTL_REMOVE_BUFFER, unsigned>(&ZeltLinuxIoctlCommand::deleteTier, 10u); },
       0x1008, 56, 0, 10},
      {"create volume", [&] { return send<_JOV_VD_IOCTL_CREATE_BUFFER, VirtualVolumeSpec&>(
                                  &ZeltLinuxIoctlCommand::createVD, volume); },
       0x1009, 336, 336, 0},
  };
  for (const RequestRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.send(), 0u);
    JovSimJournalEntry entry{};
    std::vector<uint8_t> request = lastRequest(&entry);
    ASSERT_EQ(request.size(), row.bufferSize);
    // A memcmp over eight bytes also checks the four zeros after the letters, where a string
    // comparison would stop.
    EXPECT_EQ(memcmp(request.data(), "Zelt\0\0\0\0", 8), 0);
    EXPECT_EQ(entry.code, row.code);
    EXPECT_EQ(entry.declaredLength, row.declaredLength);
    EXPECT_EQ(entry.objectId, row.objectId);
    EXPECT_EQ(recordU32(request.data(), 0x0C), 0u) << "status word sent as 0";
    for (size_t i = 0x18; i < 0x38; ++i) ASSERT_EQ(request[i], 0) << "reserved header byte " << i;
    EXPECT_EQ(entry.status, 0u);
  }
  // One journal row per table row: no builder sends a second call behind the caller's back.
  EXPECT_EQ(journalRows(), static_cast<long>(sizeof rows / sizeof rows[0]));
}

TEST_F(JovSimTest, CreatePoolRecordCutsTheNameAndCarriesMembersAtTheirOffsets) {
  seed(kSeededDriver);
  VirtualPoolSpec params = poolSpec("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");  // 40 characters
  params.NumValidLds = 2;
  params.Lds[0].LdIndex = 7;
  // 0x10003 keeps only its low half and arrives as 3. The seed has no device 3, which is why the
  // driver answers with 5 below.
  params.Lds[1].LdIndex = 0x10003;  // only the low 16 bits travel
  params.totalCapacity = 0x1122334455667788ull;
  params.chunkSize = 0x0102030405060708ull;
  params.tierLevel = 3;
  params.flag = 1;
  ZeltLinuxIoctlCommand command;
  auto buffer = filledBuffer<_JOV_TIER_IOCTL_CREATE_BUFFER>();
  uint32_t result = command.createTier(buffer.get(), params);

  // The journal also keeps requests that the driver refuses, so the bytes can be checked although
  // this one fails.
  std::vector<uint8_t> request = lastRequest();
  ASSERT_EQ(request.size(), 467u);
  // The name field is 32 bytes long and its last byte, 0x57, stays 0, so 31 of the 40 characters
  // are sent.
  EXPECT_EQ(text(request, 0x38, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(request[0x57], 0);
  EXPECT_EQ(text(request, 0x58, 64), "pool description");
  EXPECT_EQ(recordU16(request.data(), 0x98), 7);
  EXPECT_EQ(recordU16(request.data(), 0x98 + 36), 3);
  // Members are 36 bytes apart. The area from 0x98 to 0x1B8 has 288 bytes, room for eight, and the
  // six unused ones must be zero.
  for (size_t i = 0x98 + 72; i < 0x1B8; ++i) ASSERT_EQ(request[i], 0) << "unused member byte " << i;
  EXPECT_EQ(request[0x1B8], 2);
  // The capacity follows the one-byte count directly, at an odd offset. The record is packed, so
  // its numbers are read by offset and not through an aligned pointer.
  EXPECT_EQ(recordU64(request.data(), 0x1B9), 0x1122334455667788ull);
  EXPECT_EQ(recordU64(request.data(), 0x1C1), 0x0102030405060708ull);
  EXPECT_EQ(request[0x1C9], 3);
  // The flag is translated on the way: 1 in the spec is sent as 0x10.
  EXPECT_EQ(request[0x1CA], 0x10);
  EXPECT_EQ(result, 5u) << "device number 3 is not in the driver";

  params.NumValidLds = 1;
  params.totalCapacity = 1024;  // within device 7, at a chunk size the driver announces
  params.chunkSize = 2048;
  // The buffer still holds the refused request and is used again as it is, so the builder has to
  // set it up anew.
  ASSERT_EQ(command.createTier(buffer.get(), params), 0u);
  // 30 is the seed's "next id": the refused request did not use up an id.
  EXPECT_EQ(recordU32(buffer->bytes, 0x10), 30u) << "the new pool's id comes back in the header";
}

TEST_F(JovSimTest, ModifyPoolSendsThirtyTwoNameBytesWithoutTerminator) {
  seed(kSeededDriver);
  VirtualPoolSpec params = poolSpec("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  params.tierLevel = 3;
  ZeltLinuxIoctlCommand command;
  auto buffer = filledBuffer<_JOV_IOCTL_TIER_MOD_PROP_BUFFER>();
  ASSERT_EQ(command.modifyTier(buffer.get(), 10, params), 0u);
  std::vector<uint8_t> request = lastRequest();
  EXPECT_EQ(request[0x38], 0);
  // Unlike in the create request, all 32 bytes carry characters and the description follows
  // directly at 0x59. The bytes are taken as a range because no terminator ends the name.
  EXPECT_EQ(std::string(request.begin() + 0x39, request.begin() + 0x59), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  EXPECT_EQ(text(request, 0x59, 64), "pool description");
  EXPECT_EQ(request[0x99], 3);
}

TEST_F(JovSimTest, CreateVolumeNamesItsKindAsText) {
  struct KindRow {
    EnumVirtualDeviceType type;
    const char* kind;
    uint32_t features;  // what the driver then reports
  };
  // The last two kinds have no text of their own: they are sent as an empty string, and the driver
  // then reports no features.
  const KindRow rows[] = {{VD_TYPE_TIER, "tier", 0x100},        {VD_TYPE_CACHE, "cache", 0x200},
                          {VD_TYPE_WBCACHE, "wbcache", 0x220},  {VD_TYPE_WTCACHE, "wtcache", 0x240},
                          {VD_TYPE_AUTOCACHE, "", 0},           {VD_TYPE_THINP, "", 0}};
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.type);
    // A pool as large as the volume takes, so that the size shows every byte.
    seed("device number=1 serial=\"S\" capacity=100\npool id=4 capacity=72623859790382856 chunk=8\n"
         "member pool=4 serial=\"S\" last=99\nnext id=5\n");
    VirtualVolumeSpec params = volumeSpec();
    strcpy(params.name, "volume");
    strcpy(params.description, "described");
    params.capacity = 0xAABBCCDDEEFF0011ull;
    params.numValidPools = 1;
    params.vdSources[0].tierID = 4;
    // In decimal this is 72623859790382856, exactly the capacity seeded for pool 4. All eight
    // bytes differ, so a wrong byte order or a cut value would show.
    params.vdSources[0].usedSize = 0x0102030405060708ull;
    params.vdSources[0].maxAllowedChunks = 99;  // not sent
    params.featureType1 = row.type;
    params.knobSetting = FFMODE_PASSIVE;
    ZeltLinuxIoctlCommand command;
    auto buffer = filledBuffer<_JOV_VD_IOCTL_CREATE_BUFFER>();
    ASSERT_EQ(command.createVD(buffer.get(), params), 0u);
    std::vector<uint8_t> request = lastRequest();
    EXPECT_EQ(text(request, 0x38, 32), "volume");
    EXPECT_EQ(text(request, 0x58, 64), "described");
    EXPECT_EQ(recordU64(request.data(), 0x98), 0xAABBCCDDEEFF0011ull);
    EXPECT_EQ(recordU32(request.data(), 0xA0), 4u);
    EXPECT_EQ(recordU64(request.data(), 0xA0 + 0x24), 0x0102030405060708ull);
    EXPECT_EQ(recordU64(request.data(), 0xA0 + 0x04), 0u);
    // A member takes 48 bytes, so the second starts at 0xD0 and ends at 0x100, where the member
    // count follows.
    EXPECT_EQ(recordU32(request.data(), 0xA0 + 48), 0u) << "second member left empty";
    EXPECT_EQ(request[0x100], 1);
    EXPECT_EQ(text(request, 0x101, 64), row.kind);
    EXPECT_EQ(request[0x141], 3);

    // Reads the volume back from the driver, to show that it understood the kind text and did not
    // merely receive it.
    ZeltLinuxIoctlCommand reader;
    auto volumes = std::make_unique<_JOV_IOCTL_VDS_BUFFER>();
    ASSERT_EQ(reader.getVirtualDeviceInfo(volumes.get()), 0u);
    // One volume in every round: seeding replaces the state left by the round before.
    ASSERT_EQ(recordU8(volumes->bytes, 0x38), 1);
    // The first record starts at 0x39, right after the one-byte count.
    EXPECT_EQ(recordU32(volumes->bytes, 0x39 + 0x10E), row.features);
  }
}

TEST_F(JovSimTest, ModifyVolumeRecordCarriesNamesSettingsAndKnob) {
  seed(kSeededDriver);
  VirtualVolumeSpec params = volumeSpec();
  strcpy(params.name, "renamed");
  strcpy(params.description, "new words");
  // Three different patterns, so that two swapped settings would be noticed.
  params.maxMoveChunks = 0x11111111;
  params.moveThreshold = 0x22222222;
  params.statsSetting = 0x33333333;
  params.knobSetting = FFMODE_AGGRESSIVE;
  ZeltLinuxIoctlCommand command;
  auto buffer = filledBuffer<_JOV_IOCTL_VD_MOD_PROP_BUFFER>();
  ASSERT_EQ(command.modifyVD(buffer.get(), 20, params), 0u);
  std::vector<uint8_t> request = lastRequest();
  EXPECT_EQ(request[0x38], 0);
  EXPECT_EQ(text(request, 0x39, 32), "renamed");
  EXPECT_EQ(text(request, 0x59, 64), "new words");
  EXPECT_EQ(recordU32(request.data(), 0x99), 0x11111111u);
  EXPECT_EQ(recordU32(request.data(), 0x9D), 0x22222222u);
  EXPECT_EQ(recordU32(request.data(), 0xA1), 0x33333333u);
  // The fields follow each other without gaps: 0x39 + 32 = 0x59, + 64 = 0x99, then three 4-byte
  // settings up to 0xA5. The knob is the last of the 166 bytes.
  EXPECT_EQ(request[0xA5], 1);
}

TEST_F(JovSimTest, DriverStatusIsTheResultOfEveryRequest) {
  seed(kSeededDriver);
  VirtualVolumeSpec volume = volumeSpec();
  struct Row {
    const char* name;
    uint32_t code;
    std::function<uint32_t()> send;
  };
  // A sample of requests: with and without a record, and with the buffer supplied by the caller or
  // by the command itself.
  const Row rows[] = {
      {"daemon info", 0x1011, [] { return send(&ZeltLinuxIoctlCommand::getJovDaemonInfo); }},
      {"modify volume", 0x100F, [&] { return send<_JOV_IOCTL_VD_MOD_PROP_BUFFER, unsigned, VirtualVolumeSpec&>(
                                          &ZeltLinuxIoctlCommand::modifyVD, 20u, volume); }},
      {"flush volume", 0x1014,
       [] { return send<_JOV_IOCTL_VD_FLUSH_BUFFER, unsigned>(&ZeltLinuxIoctlCommand::flushVD, 20u); }},
      {"reset statistics", 0x1031, [] { return ZeltLinuxIoctlCommand().resetVDStats(20); }},
  };
  for (const Row& row : rows) {
    for (uint32_t status = 1; status <= 6; ++status) {
      SCOPED_TRACE(std::string(row.name) + " status " + std::to_string(status));
      // A fault serves one request only, so it is set again for every status.
      ASSERT_EQ(jovsim_fault(row.code, JOVSIM_FAULT_STATUS, status, 0), 0);
      EXPECT_EQ(row.send(), status);
      JovSimJournalEntry entry{};
      lastRequest(&entry);
      EXPECT_EQ(entry.status, status);
      // The call itself succeeds here; the error lies only in the status word, which the command
      // must return unchanged.
      EXPECT_EQ(entry.result, 0);
    }
    ASSERT_EQ(jovsim_fault(row.code, JOVSIM_FAULT_CALL, 0, 0), 0);
    // -1 as an unsigned 32-bit value. It lies outside the status values 1 to 6 tried above, so a
    // caller can tell a failed call from a refusal by the driver.
    EXPECT_EQ(row.send(), 0xFFFFFFFFu) << row.name << ": a failed call reads as -1";
    JovSimJournalEntry entry{};
    lastRequest(&entry);
    EXPECT_EQ(entry.result, -1);
    EXPECT_EQ(row.send(), 0u) << row.name << ": a one-time fault is used up";
  }
}
