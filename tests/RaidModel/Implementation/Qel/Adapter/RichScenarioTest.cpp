// The rich simulated controller read back through the controller API in both
// firmware forms: what a whole-tree read meets must be there, described as
// each form of the firmware describes it.

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Logical/QelPreservedLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "sim/scenarios/SimRichScenario.h"

namespace qeltest {
namespace {

using L = SimRichLayout;

// Values expected at CI_TYPE in a container record.
constexpr uint32_t kTypeMirror = 1, kTypeStripe = 2, kTypeVolume = 3, kTypeRaid5 = 4, kTypeMorph = 16,
                   kTypeSsdCache = 55;
// Values expected at CI_MORPH_ROLE; a container that takes no part in a migration has 0 there.
constexpr uint32_t kRoleMigrating = 1, kRoleSource = 2, kRoleDestination = 3;

// Every TEST_P below runs once per firmware form. The form picks the scenario the simulation is
// built from, and the tests then read it through handle_, asking cached() where the two forms
// answer differently.
class RichScenarioTest : public QelTest, public ::testing::WithParamInterface<SimRichProfile> {
 protected:
  // GetParam() is static, so it can be called here although the WithParamInterface base is
  // constructed after QelTest.
  RichScenarioTest() : QelTest(simRichScenario(GetParam())) {}
  void SetUp() override {
    adapter_ = make(0);
    handle_ = adapter_->getHandle();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use handle_
    // without checking it.
    ASSERT_NE(nullptr, handle_) << "the simulated controller was not opened; the error log:\n" << errorLog();
  }
  // A tree's owner deletes the nodes below the root.
  void TearDown() override {
    // TearDown runs even after a failed SetUp, hence the null check.
    if (adapter_ != nullptr) adapter_->deleteAllChildren();
  }
  bool cached() const { return GetParam() == SimRichProfile::Cached; }

  // Every container the walk returns, by number.
  std::map<uint32_t, std::vector<unsigned char>> containers() {
    // The walk starts with a null previous container and then passes the identity of the one just
    // returned, until status 17 reports the end. If it stops at 64 entries instead, the status is
    // still 1 and the expectation below fails.
    std::map<uint32_t, std::vector<unsigned char>> out;
    std::vector<unsigned char> info(CI_FULL_SIZE, 0);
    auto* record = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(info.data());
    unsigned status = RezGetContainerInfo2(handle_, 1, nullptr, record, CI_FULL_SIZE);
    while (status == 1 && out.size() < 64) {
      // The same buffer receives every record, so the bytes are copied into the map before the
      // next call overwrites them.
      out[recordU32(info.data(), CI_NUMBER)] = info;
      // A container's identity is the first three words of its record. It is copied out because
      // the call writes the next record over info while reading previous.
      const tag_REZ_CONTAINER previous{recordU32(info.data(), 0), recordU32(info.data(), 4), recordU32(info.data(), 8)};
      status = RezGetContainerInfo2(handle_, 1, &previous, record, CI_FULL_SIZE);
    }
    EXPECT_EQ(17u, status);
    return out;
  }

  // Every device the walk returns, by (bus, target).
  std::map<std::pair<uint32_t, uint32_t>, REZ_STORAGE_DEVICE_INFO> devices() {
    // The same kind of walk as containers(), but its end is status 10 and the identity to continue
    // from lies at SDI_DEVICE in the record.
    std::map<std::pair<uint32_t, uint32_t>, REZ_STORAGE_DEVICE_INFO> out;
    REZ_STORAGE_DEVICE_INFO info{};
    unsigned status = RezGetStorageDeviceInfo(handle_, 1, nullptr, &info);
    while (status == 1 && out.size() < 64) {
      out[{word(info, 8), word(info, 12)}] = info;
      REZ_STORAGE_DEVICE previous{};
      memcpy(&previous, info.bytes + SDI_DEVICE, sizeof previous);
      status = RezGetStorageDeviceInfo(handle_, 1, &previous, &info);
    }
    EXPECT_EQ(10u, status);
    return out;
  }
  static uint32_t word(const REZ_STORAGE_DEVICE_INFO& info, size_t at) { return recordU32(info.bytes, at); }

  // An enclosure-management request: command, sub-command, enclosure index.
  unsigned enclosureRequest(uint32_t command, uint32_t subCommand, uint32_t index, REZ_ENCLOSURE_MGT* r) {
    // The structure carries both the request and the reply, so it is cleared first: nothing from
    // an earlier reply may go out as a parameter. Callers must read a reply before they reuse r.
    memset(r, 0, sizeof *r);
    setRecordU32(r->bytes, EM_OFFSET_COMMAND, command);
    setRecordU32(r->bytes, EM_OFFSET_SUBCOMMAND, subCommand);
    setRecordU32(r->bytes, EM_OFFSET_PARAMS, index);
    return RezEnclosureMgt(handle_, r);
  }

  // As a member of the derived class it is destroyed before the QelTest base, so the handle is
  // closed while the simulation still exists.
  std::unique_ptr<QelAdapter> adapter_;
  // Borrowed from adapter_, which owns and closes it; not to be closed here.
  void* handle_ = nullptr;
};

TEST_P(RichScenarioTest, ContainersCarryTheirTypesMembersAndMigrationRoles) {
  const auto list = containers();
  struct Row {
    uint32_t number, classicType, cachedType, members, role;
  };
  // The cached form gives both halves of the migration the migration's type
  // (their own in the combined type); the classic form keeps their own.
  const Row rows[] = {
      {L::kRaid5, kTypeRaid5, kTypeRaid5, 3, 0},
      {L::kRaid1, kTypeMirror, kTypeMirror, 2, 0},
      {L::kMigration, kTypeMorph, kTypeMorph, 2, kRoleMigrating},
      {L::kSsdCache, kTypeVolume, kTypeSsdCache, 2, 0},
      {L::kMigrationDestination, kTypeStripe, kTypeMorph, 2, kRoleDestination},
      {L::kMigrationSource, kTypeMirror, kTypeMorph, 2, kRoleSource},
  };
  // Equal sizes, together with the lookup of each row's distinct number, prove that the walk
  // returned these containers and no others.
  ASSERT_EQ(std::size(rows), list.size());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    ASSERT_EQ(1u, list.count(row.number));
    const unsigned char* info = list.at(row.number).data();
    EXPECT_EQ(L::uidOf(row.number), recordU32(info, CI_UID));
    // The migration source, for example, reads 1 (mirror) in the classic form and 16 (morph) in
    // the cached form; its role is 2 in both.
    EXPECT_EQ(cached() ? row.cachedType : row.classicType, recordU32(info, CI_TYPE));
    EXPECT_EQ(row.members, recordU32(info, CI_MEMBER_COUNT));
    EXPECT_EQ(row.role, recordU32(info, CI_MORPH_ROLE));
  }
  // The members of the RAID 5 are the first three drives, in order.
  const unsigned char* raid5 = list.at(L::kRaid5).data();
  for (uint32_t m = 0; m < 3; ++m) {
    // Member records follow each other at CI_MEMBER_SIZE intervals, with the bus at byte 8 and the
    // target at byte 12 of each.
    const unsigned char* member = raid5 + CI_MEMBERS + CI_MEMBER_SIZE * m;
    EXPECT_EQ(L::busOf(m), recordU32(member, 8)) << m;
    EXPECT_EQ(L::targetOf(m), recordU32(member, 12)) << m;
  }
}

TEST_P(RichScenarioTest, TheMigratingContainerNamesItsSourceThenItsDestination) {
  const auto list = containers();
  const unsigned char* migrating = list.at(L::kMigration).data();
  // The slots are ordered: the source is in the first, the destination 12 bytes further on. A
  // reader that swapped them would take the migration backwards.
  EXPECT_EQ(L::kMigrationSource, recordU32(migrating, CI_MORPH_SLOTS));
  EXPECT_EQ(L::kMigrationDestination, recordU32(migrating, CI_MORPH_SLOTS + 12));
  EXPECT_EQ(L::kMigration, recordU32(migrating, CI_MORPH_CONTAINER));
  // Both halves repeat the same slots and name the migrating container, so the whole migration can
  // be worked out from any one of its three records.
  for (uint32_t half : {L::kMigrationSource, L::kMigrationDestination}) {
    const unsigned char* info = list.at(half).data();
    EXPECT_EQ(L::kMigration, recordU32(info, CI_MORPH_CONTAINER)) << half;
    EXPECT_EQ(L::kMigrationSource, recordU32(info, CI_MORPH_SLOTS)) << half;
    EXPECT_EQ(L::kMigrationDestination, recordU32(info, CI_MORPH_SLOTS + 12)) << half;
  }
}

TEST_P(RichScenarioTest, ChannelsDevicesAndEnclosureProcessorsAreFound) {
  std::vector<std::pair<uint32_t, uint32_t>> channels;  // bus, kind
  // The callback is a lambda without captures, as a plain function pointer requires, so the vector
  // reaches it through the user argument.
  RezEnumChannels(handle_, &channels, [](unsigned, _tagREZ_CHANNEL_ENUM_INFO const* r, void* user) {
    static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(user)->push_back({r->bus, r->channelKind});
  });
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 12}, {1, 12}}), channels);

  const auto found = devices();
  // (bus, target) -> peripheral type: six disks and the two processors.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> expected;
  for (uint32_t d = 0; d < L::kDrives; ++d) expected[{L::busOf(d), L::targetOf(d)}] = 0;
  expected[{L::kSesBus, L::kSesTarget}] = 13;
  expected[{L::kSafteBus, L::kSafteTarget}] = 3;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> seen;
  for (const auto& [address, info] : found) seen[address] = word(info, SDI_PERIPHERAL_TYPE);
  // Comparing whole maps catches an unexpected device as well as a missing one or a wrong type.
  EXPECT_EQ(expected, seen);

  // The cached configuration tells the solid-state drives and the sleeping
  // drive's power state; the device probe has no place for either.
  if (!cached()) return;
  for (uint32_t d = 0; d < L::kDrives; ++d) {
    const REZ_STORAGE_DEVICE_INFO& info = found.at({L::busOf(d), L::targetOf(d)});
    // Drives 3 and 4 are the solid-state ones; the conditional covers the whole comparison, so
    // every other drive must read 0.
    EXPECT_EQ(d == 3 || d == 4 ? 1u : 0u, word(info, SDI_FLAGS)) << d;
    EXPECT_EQ(d == L::kSleepingDrive ? 2u : 0u, word(info, SDI_CACHED_WORDS_368)) << d;
  }
}

TEST_P(RichScenarioTest, SparesTheGoneGlobalOneAndTheSleepingDedicatedOne) {
  const auto found = devices();
  // A limit of 0 would leave no room for any entry, so 64 are reserved in that case.
  std::vector<REZ_STORAGE_DEVICE> spares(adapter_->maxGlobalSpares == 0 ? 64 : adapter_->maxGlobalSpares);
  // count goes in as the room in the array and comes back as the number of spares found.
  unsigned count = static_cast<unsigned>(spares.size());
  ASSERT_EQ(1u, RezFailoverSpace(handle_, nullptr, REZ_FO_LIST_GLOBAL, &count, spares.data()));
  // The classic firmware lists the spare's slice, still under the gone
  // drive's address; the cached one lists its global spares among its
  // devices, where a gone drive has no record.
  if (cached()) {
    EXPECT_EQ(0u, count);
  } else {
    ASSERT_EQ(1u, count);
    const std::pair<uint32_t, uint32_t> vanished{spares[0].word[REZ_DEVICE_BUS], spares[0].word[REZ_DEVICE_TARGET]};
    EXPECT_EQ(std::make_pair(L::kVanishedBus, L::kVanishedTarget), vanished);
    // The spare is still listed, but the device walk finds nothing at its address, which is what
    // makes it a gone drive.
    EXPECT_EQ(0u, found.count(vanished));
  }

  const auto list = containers();
  const unsigned char* raid5 = list.at(L::kRaid5).data();
  tag_REZ_CONTAINER id{recordU32(raid5, 0), recordU32(raid5, 4), recordU32(raid5, 8)};
  // The room has to be set again before every call, because the previous one left its result in
  // count, which may be 0.
  count = static_cast<unsigned>(spares.size());
  ASSERT_EQ(1u, RezFailoverSpace(handle_, &id, REZ_FO_LIST_DEDICATED, &count, spares.data()));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(L::busOf(L::kSleepingDrive), spares[0].word[REZ_DEVICE_BUS]);
  EXPECT_EQ(L::targetOf(L::kSleepingDrive), spares[0].word[REZ_DEVICE_TARGET]);
  // The sleeping drive is dedicated to the RAID 5 alone: other containers answer with success and
  // an empty list, not with an error.
  for (uint32_t other : {L::kRaid1, L::kMigration}) {
    const unsigned char* info = list.at(other).data();
    tag_REZ_CONTAINER otherId{recordU32(info, 0), recordU32(info, 4), recordU32(info, 8)};
    count = static_cast<unsigned>(spares.size());
    ASSERT_EQ(1u, RezFailoverSpace(handle_, &otherId, REZ_FO_LIST_DEDICATED, &count, spares.data())) << other;
    EXPECT_EQ(0u, count) << other;
  }
}

TEST_P(RichScenarioTest, EnclosuresAreOneSes2AndOneSafteProcessor) {
  REZ_ENCLOSURE_MGT r;
  ASSERT_EQ(1u, enclosureRequest(1, 0, 0, &r));
  // Fatal, since the requests below address the two enclosures by index: 0 is the SES-2 processor,
  // 1 the SAF-TE one.
  ASSERT_EQ(2u, recordU32(r.bytes, EM_OFFSET_INLINE));

  // The processor information replaces the index: parameter words 1-4 are
  // bus, target, lun and the SES-2 mark.
  ASSERT_EQ(1u, enclosureRequest(7, 0, 0, &r));
  std::vector<uint32_t> words;
  for (size_t w = 0; w < 4; ++w) words.push_back(recordU32(r.bytes, EM_OFFSET_PARAMS + 4 * w));
  EXPECT_EQ((std::vector<uint32_t>{L::kSesBus, L::kSesTarget, 0, 0x50}), words);

  // The processor information is given for the SES-2 processor only; for index 1 the same request
  // ends with status 264.
  EXPECT_EQ(264u, enclosureRequest(7, 0, 1, &r));
  // The SAF-TE processor's configuration names its address and slot count,
  // its status the drive in each slot.
  ASSERT_EQ(1u, enclosureRequest(2, 0x240, 1, &r));
  EXPECT_EQ(3u, recordU32(r.bytes, EM_OFFSET_INLINE + 12));
  EXPECT_EQ(L::kSafteBus, recordU32(r.bytes, EM_OFFSET_INLINE + 32));
  EXPECT_EQ(L::kSafteTarget, recordU32(r.bytes, EM_OFFSET_INLINE + 36));
  ASSERT_EQ(1u, enclosureRequest(2, 0x280, 1, &r));
  for (uint32_t slot = 0; slot < 3; ++slot) {
    // Slot entries are 44 bytes apart from byte 112 of the inline data, and slot s holds drive 3 +
    // s: slot 2 is read at 112 + 88 = 200 and must name drive 5. The mask keeps the low 16 bits,
    // where the target is.
    EXPECT_EQ(L::targetOf(3 + slot), recordU32(r.bytes, EM_OFFSET_INLINE + 112 + 44 * slot) & 0xFFFFu) << slot;
  }
}

TEST_P(RichScenarioTest, PreservedCacheIsVersionTwoWithItsTotal) {
  REZ_PRESERVED_CACHE_INFO list{};
  ASSERT_EQ(1u, RezGetPreservedLogicalDriveInfo(handle_, &list));
  EXPECT_EQ(L::kPreservedVersion, recordU32(list.bytes, 0));
  ASSERT_EQ(2u, recordU32(list.bytes, 4));
  EXPECT_EQ(L::kPreservedTotal, recordU32(list.bytes, 8));
  uint32_t preserved = 0;
  std::vector<unsigned> numbers;
  for (uint32_t i = 0; i < 2; ++i) {
    _REZ_PRESERVED_CACHE_INFO_ENTRIES_V1 entry;
    // The entries begin after 16 bytes of header and take 16 bytes each, so the second one starts
    // at byte 32.
    memcpy(entry.bytes, list.bytes + 16 + 16 * i, sizeof entry.bytes);
    preserved += recordU32(entry.bytes, 4);
    // The object is built from the raw entry to show that it takes its container number from
    // there, in the order of the list.
    QelPreservedLogicalDrive drive(entry, adapter_.get());
    numbers.push_back(drive.getContainerNumber());
  }
  EXPECT_EQ((std::vector<unsigned>{L::kRaid5, L::kRaid1}), numbers);
  // Integer division drops the fraction, so the two entries together must make up at least 50 and
  // less than 51 percent of the total.
  EXPECT_EQ(50u, preserved * 100 / L::kPreservedTotal);
}

TEST_P(RichScenarioTest, PhysAnswerAndOneDeviceEntryHangsOnNoConnector) {
  for (uint32_t phy = 0; phy < L::kPhys; ++phy) {
    _REZ_SAS_PHY_ENTITY entity{};
    ASSERT_EQ(1u, RezGetAdapterSasPhyInfo(handle_, phy, &entity, 0)) << phy;
    EXPECT_EQ(phy, entity.bytes[20]);
    EXPECT_EQ(1u, entity.bytes[0]) << phy;  // an end device
  }

  unsigned size = 0;
  // The map's length varies, so it is asked for first and the buffer is allocated to fit.
  ASSERT_EQ(1u, RezGetConnectorMapSize(handle_, &size));
  std::vector<unsigned char> map(size);
  ASSERT_EQ(1u, RezGetConnectorMap(handle_, map.data()));
  // Bytes 4 and 5 of the header hold the two counts that fix where everything after it lies.
  const uint32_t devices = map.at(4), connectors = map.at(5);
  ASSERT_EQ(L::kConnectorDevices, devices);
  ASSERT_EQ(L::kConnectors, connectors);
  // The layout is an 8-byte header, 12 bytes per connector, then 16 per device. This check keeps
  // the unchecked indexing below inside the buffer.
  ASSERT_LE(8u + 12 * connectors + 16 * devices, size);
  std::set<uint32_t> listed;
  for (uint32_t k = 0; k < connectors; ++k) listed.insert(map[8 + 12 * k]);
  std::vector<uint32_t> orphans;
  for (uint32_t i = 0; i < devices; ++i) {
    // The device entries start after the last connector, and byte 4 of each is its connector. With
    // two connectors, device 1 would be read at 8 + 24 + 16 + 4 = 52.
    const uint32_t connector = map[8 + 12 * connectors + 16 * i + 4];
    if (listed.count(connector) == 0) orphans.push_back(connector);
  }
  // Comparing the list, not just looking for the value, also proves that exactly one device entry
  // has an unlisted connector.
  EXPECT_EQ((std::vector<uint32_t>{L::kOrphanConnector}), orphans);
}

// The SES-2 processor's pages name the drives in its slots by the same SAS
// addresses the drives report of themselves, and its expander answers at
// the processor's target.
TEST_P(RichScenarioTest, SesSlotsNameTheDrivesTheirExpanderAnswers) {
  auto* channel = new SASChannel(adapter_.get(), L::kSesBus, EnumSpeed(402));
  // Both objects join the adapter's tree before anything can fail, so TearDown deletes them even
  // when an assertion ends the test early.
  adapter_->addChild(channel);
  auto* ses = new QelSES2EnclosureDevice(adapter_.get(), channel, L::kSesTarget, 0);
  channel->addChild(ses);
  ASSERT_TRUE(ses->isSESDataValid());
  std::vector<uint64_t> slotAddresses;
  for (RaidObject* child : ses->children) {
    // The children may be of other kinds too, so the type is checked before the cast.
    if (child->isInstanceOf("SESArrayDeviceSAS")) slotAddresses.push_back(static_cast<SESArrayDeviceSAS*>(child)->sasAddress[0]);
  }
  std::vector<uint64_t> driveAddresses;
  for (uint32_t d = 0; d < 3; ++d) {
    REZ_STORAGE_DEVICE disk{};
    disk.word[REZ_DEVICE_BUS] = L::busOf(d);
    disk.word[REZ_DEVICE_TARGET] = L::targetOf(d);
    _REZ_SAS_DISK_PHY_INFO first{}, second{};
    ASSERT_EQ(1u, RezGetDiskSasPhyInfo(handle_, &disk, &first, &second)) << d;
    // The drive's own address is taken from the first of its two phy records, at byte 8.
    driveAddresses.push_back(recordU64(first.bytes, 8));
  }
  driveAddresses.push_back(0);  // the empty slot
  // Vectors compare element by element, so the slots must name drives 0, 1 and 2 in that order,
  // with the empty fourth slot reading 0.
  EXPECT_EQ(driveAddresses, slotAddresses);

  unsigned length = 9;
  unsigned char address[9] = {};
  ASSERT_EQ(1u, RezGetSASAddress(handle_, L::kSesTarget, &length, address));
  uint64_t expander = 0;
  // The address arrives with its most significant byte first: bytes 0x12, 0x34 build up 0x12 and
  // then 0x1234. Only the first eight of the nine bytes belong to it.
  for (size_t i = 0; i < 8; ++i) expander = expander << 8 | address[i];
  EXPECT_EQ(L::kExpanderAddress, expander);
}

// The generator gives the two runs readable suffixes in place of the default indexes 0 and 1, so a
// failure names its firmware form.
INSTANTIATE_TEST_SUITE_P(BothForms, RichScenarioTest,
                         ::testing::Values(SimRichProfile::Classic, SimRichProfile::Cached),
                         [](const ::testing::TestParamInfo<SimRichProfile>& info) {
                           return info.param == SimRichProfile::Cached ? "Cached" : "Classic";
                         });

}  // namespace
}  // namespace qeltest
