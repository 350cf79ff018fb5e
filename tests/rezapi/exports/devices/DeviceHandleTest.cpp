// Device handles in both layouts, the device ioctl's limits, retry and reply
// statuses, the translation tables, and the host OS predicates and the
// entry points of other systems.

#include <string.h>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {
namespace {

// Pins down how a bus, target and lun are packed into one 32-bit handle and unpacked again, and
// what the calls that send such a handle to the controller return. The conversions need only a
// bare context or none. The fixture tests open a simulated adapter, alter its replies or make its
// ioctls fail, and read the command log to see what was really sent. A handle of all ones stands
// for an invalid address.
TEST(DeviceHandle, BothLayoutsEncodeAndDecode) {
  REZAPI_CONTEXT small;
  REZAPI_CONTEXT large;
  large.generalInfo.setSupportedOptions2(SUPPORTED_OPTIONS2_LARGE_DEVICE_HANDLE);
  // The small layout keeps the target in bits 0-3, the lun in bits 4-6 and the bus from bit 7, so
  // 256 + 80 + 9 = 345 is bus 2, lun 5, target 9. The large layout starts the lun at bit 16 and
  // the bus at bit 24. An invalid handle decodes to 255, 65535, 255 in both.
  const struct {
    REZAPI_CONTEXT* ctx;
    uint32_t handle;
    uint32_t bus, target, lun;
  } decodes[] = {
      {&small, 0xFFFFFFFFu, 255, 65535, 255},
      {&large, 0xFFFFFFFFu, 255, 65535, 255},
      {&small, (4u << 7) | 3u, 255, 65535, 255},  // bus above 3: the whole handle is invalid
      {&small, (2u << 7) | (5u << 4) | 9u, 2, 9, 5},
      {&large, (3u << 24) | (9u << 16) | 300u, 3, 300, 9},
      {&large, (4u << 24) | 1u, 255, 65535, 255},
  };
  for (const auto& d : decodes) {
    SCOPED_TRACE(d.handle);
    EXPECT_EQ(d.bus, RezApiGetBusFromDeviceHandle(d.ctx, static_cast<int>(d.handle)));
    EXPECT_EQ(d.target, RezApiGetTargetFromDeviceHandle(d.ctx, static_cast<int>(d.handle)));
    EXPECT_EQ(d.lun, RezApiGetLunFromDeviceHandle(d.ctx, static_cast<int>(d.handle)));
  }
  EXPECT_EQ(0xFFFFFFFFu, RezApiGetDevtFromBLT(&small, 255, 65535, 255));
  EXPECT_EQ(0xFFFFFFFFu, RezApiGetDevtFromBLT(&large, 255, 65535, 255));
  // Bus 255 alone does not produce the invalid handle, unlike the full triple above.
  EXPECT_NE(0xFFFFFFFFu, RezApiGetDevtFromBLT(&large, 255, 0, 0));
  EXPECT_EQ(0u, RezApiGetDevtFromBLT(&small, 0, 16, 0));  // cut by the mask
  EXPECT_EQ((3u << 24) | (9u << 16) | 300u, RezApiGetDevtFromBLT(&large, 3, 300, 9));

  small.generalInfo.setU32(GI_DEVICES_PER_BUS, 15);
  small.generalInfo.setSerialNumber(0xABCD, 0);
  REZ_STORAGE_DEVICE device{};
  device.word[REZ_DEVICE_BUS] = 1;
  device.word[REZ_DEVICE_TARGET] = 3;
  // Three bits hold luns 0-7, and 8 cut to them would be 0, another device. SCSI_GetInternalID
  // therefore refuses the address, where RezApiGetDevtFromBLT above simply cuts.
  device.word[REZ_DEVICE_LUN] = 8;  // does not survive the small layout
  EXPECT_EQ(0xFFFFFFFFu, SCSI_GetInternalID(&small, &device));
  device.word[REZ_DEVICE_LUN] = 2;
  const uint32_t handle = SCSI_GetInternalID(&small, &device);
  EXPECT_EQ((1u << 7) | (2u << 4) | 3u, handle);
  device.word[REZ_DEVICE_TARGET] = 16;  // beyond the highest target
  EXPECT_EQ(0xFFFFFFFFu, SCSI_GetInternalID(&small, &device));

  REZ_STORAGE_DEVICE out{};
  // The fill pattern shows which words the call writes: the location kind becomes 0, while the
  // location flag keeps 0x11111111.
  memset(&out, 0x11, sizeof out);
  SCSI_GetStandardID(&small, &out, static_cast<int>(handle));
  EXPECT_EQ(0u, out.word[REZ_DEVICE_LOCATION_KIND]);
  EXPECT_EQ(1u, out.word[REZ_DEVICE_BUS]);
  EXPECT_EQ(3u, out.word[REZ_DEVICE_TARGET]);
  EXPECT_EQ(2u, out.word[REZ_DEVICE_LUN]);
  EXPECT_EQ(0xABCDu, out.word[REZ_DEVICE_SERIAL]);
  EXPECT_EQ(0x11111111u, out.word[REZ_DEVICE_LOCATION_FLAG]);
}

TEST(DeviceHandle, TranslationTables) {
  // For platforms 13, 19 and 21 the second number decides the type: 19 gives 10, 11 or 12 for 2, 3
  // and 0. Platform 23 falls back to 0.
  const struct {
    uint32_t platform, sub, type;
  } plat[] = {{0, 0, 0}, {1, 0, 1}, {6, 0, 4}, {13, 2, 9}, {13, 1, 0}, {19, 2, 10}, {19, 3, 11}, {19, 0, 12},
              {21, 7, 21}, {21, 1, 19}, {22, 0, 20}, {23, 0, 0}};
  for (const auto& p : plat) EXPECT_EQ(p.type, TranslatePLATtoAT(p.platform, p.sub)) << p.platform << "/" << p.sub;
  EXPECT_EQ(13u, TranslateFwBusTypeToRezChannel(13));
  EXPECT_EQ(0u, TranslateFwBusTypeToRezChannel(14));
  EXPECT_EQ(0u, TranslateFwDevTypeToRezDevType(1));
  EXPECT_EQ(1u, TranslateFwDevTypeToRezDevType(9));
  wchar_t text[21];
  TranslateAdapterTypeToText(2, 0, text);
  EXPECT_EQ(std::wstring(L"Hardware"), text);
  TranslateAdapterTypeToText(3, 0, text);
  EXPECT_EQ(std::wstring(L"Unknown"), text);
  TranslateAdapterTypeToText(0, 0, text);
  EXPECT_EQ(std::wstring(L"No Info"), text);
  REZ_SCSI_DEVICE scsi{};
  PopulateScsiContents(&scsi, 0x77, 1, 2, 3);
  EXPECT_EQ(1u, scsi.word[0]);
  EXPECT_EQ(3u, scsi.word[2]);
  EXPECT_EQ(0x77u, scsi.word[10]);
  // A null target is accepted; the check is just that the call returns.
  PopulateScsiContents(nullptr, 0x77, 1, 2, 3);
}

// Clears the log after opening, so that the tests count only their own commands. TearDown expects
// a successful close, so a test must leave handle_ open.
class DeviceIoctlTest : public AdapterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &handle_));
    ctx_ = context(handle_);
    sim_.clearFibLog();
  }
  void TearDown() override { EXPECT_EQ(1u, RezCloseAdapter(handle_)); }
  void* handle_ = nullptr;
  REZAPI_CONTEXT* ctx_ = nullptr;
};

TEST_F(DeviceIoctlTest, PayloadLimitRetryAndReplyStatuses) {
  // The payload limit is 456 bytes. One byte more is refused with 71 and nothing reaches the log;
  // exactly 456 is sent, as 476 bytes with the 20 that go along with it.
  std::vector<unsigned char> payload(457, 0);
  EXPECT_EQ(71u, SCSI_sendfib(ctx_, 0, 6, payload.data(), 457, 0));
  EXPECT_TRUE(sim_.fibLog().empty());
  EXPECT_EQ(31u, SCSI_sendfib(ctx_, 0, 70, payload.data(), 456, 0));
  ASSERT_EQ(1u, sim_.fibLog().size());
  EXPECT_EQ(456u + 20u, sim_.fibLog()[0].size);
  EXPECT_EQ(3u, sim_.fibLog()[0].vmClass);

  REZ_STORAGE_DEVICE address{};
  address.word[REZ_DEVICE_TARGET] = 1;
  const uint32_t drive = SCSI_GetInternalID(ctx_, &address);
  sim_.clearFibLog();
  // A single failure is retried, which gives two log records and a successful result. Two failures
  // in a row, set up further down, use up the retry and return 479.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 1);
  unsigned char capacity[24] = {};
  EXPECT_EQ(1u, SCSI_sendfib(ctx_, drive, SCSI_GET_DEVICE_CAPACITY, capacity, 24, 0));
  EXPECT_EQ(2u, sim_.fibLog().size());
  EXPECT_EQ(0x200000u, recordU32(capacity, 0));
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 2);
  EXPECT_EQ(479u, SCSI_sendfib(ctx_, drive, SCSI_GET_DEVICE_CAPACITY, capacity, 24, 0));

  // Each row gives the controller's status, the first reply word, the subcommand and the expected
  // result. Status 5 depends on the last two: under subcommand 82 a word of 9 gives 745 and 3
  // counts as success, while under 40 it gives 72, the same as the unlisted status 99.
  const struct {
    uint32_t status, word0, sub, result;
  } replies[] = {{0, 0, 40, 1},        {10004, 0, 40, 31}, {10012, 0, 40, 659}, {17, 0, 40, 703},
                 {22, 0, 40, 7},       {10017, 0, 40, 706}, {10001, 0, 40, 9},  {5, 0, 40, 72},
                 {5, 9, 82, 745},      {5, 3, 82, 1},       {99, 0, 40, 72}};
  for (const auto& r : replies) {
    SCOPED_TRACE(r.status);
    sim_.locked([&] { sim_.controller(0).spec().firmware.deviceReplies[r.sub] = {r.status, r.word0}; });
    unsigned char reply[8] = {};
    EXPECT_EQ(r.result, SCSI_sendfib(ctx_, 0, r.sub, reply, 8, 0));
    // The reply is copied back even when the call reports an error.
    EXPECT_EQ(r.word0, recordU32(reply, 0));
    // With 1 as the last argument the same failure is thrown as a REZ_STATUS instead of returned.
    if (r.result != 1) { EXPECT_THROW(SCSI_sendfib(ctx_, 0, r.sub, reply, 8, 1), REZ_STATUS); }
  }
}

TEST_F(DeviceIoctlTest, BusAndProbeInformationFallBackToTheOldForms) {
  EnhancedGetBusInfo_CSS bus;
  EXPECT_EQ(1u, SCSI_GetBusInfo(ctx_, &bus));
  // Asks whether the reply reaches a given position. The kinds of the buses start at offset 36,
  // which this form covers and the old form below does not.
  EXPECT_TRUE(SCSI_GetBusInfoIsSupported(&bus, 36));
  EXPECT_FALSE(SCSI_GetBusInfoIsSupported(&bus, 86));
  sim_.locked([&] { sim_.controller(0).spec().firmware.enhancedBusInfo = false; });
  EXPECT_EQ(1u, SCSI_GetBusInfo(ctx_, &bus));
  EXPECT_EQ(0u, recordU32(bus.bytes, BUS_INFO_VERSION));
  EXPECT_EQ(2u, recordU32(bus.bytes, BUS_INFO_BUSES));
  EXPECT_TRUE(SCSI_GetBusInfoIsSupported(&bus, 31));
  EXPECT_FALSE(SCSI_GetBusInfoIsSupported(&bus, 36));
  EXPECT_EQ(7u, SCSI_GetBusInfo(ctx_, nullptr));

  EnhancedGetDeviceProbeInfo_CSS probe;
  const uint32_t drive = RezApiGetDevtFromBLT(ctx_, 1, 2, 0);
  EXPECT_EQ(1u, SCSI_GetDeviceProbeInfo(ctx_, static_cast<int>(drive), &probe));
  EXPECT_EQ(2u, recordU32(probe.bytes, 96));
  EXPECT_TRUE(SCSI_GetDeviceProbeInfoIsSupported(&probe, 120));
  EXPECT_FALSE(SCSI_GetDeviceProbeInfoIsSupported(&probe, 121));
  EXPECT_EQ(12u, SCSI_GetDeviceProbeInfo(ctx_, static_cast<int>(RezApiGetDevtFromBLT(ctx_, 1, 9, 0)), &probe));
  // A status of 1 for subcommand 11 makes the probe fall back to its old form. The call still
  // succeeds, but the version word is 0 and position 108 is no longer covered.
  sim_.locked([&] { sim_.controller(0).spec().firmware.deviceReplies[11] = {1, 0}; });
  EXPECT_EQ(1u, SCSI_GetDeviceProbeInfo(ctx_, static_cast<int>(drive), &probe));
  EXPECT_EQ(0u, recordU32(probe.bytes, PROBE_INFO_VERSION));
  EXPECT_FALSE(SCSI_GetDeviceProbeInfoIsSupported(&probe, 108));
}

// The bus information gives each bus the kind that the drives on it give in
// their probes (a serial SCSI bus here, 12), unless a scenario says otherwise.
TEST_F(DeviceIoctlTest, EachBusReportsTheKindItsDrivesReport) {
  EnhancedGetBusInfo_CSS bus;
  ASSERT_EQ(1u, SCSI_GetBusInfo(ctx_, &bus));
  const struct {
    uint32_t bus, target;
  } drives[] = {{0, 0}, {1, 2}};
  for (const auto& d : drives) {
    SCOPED_TRACE(d.bus);
    EnhancedGetDeviceProbeInfo_CSS probe;
    ASSERT_EQ(1u, SCSI_GetDeviceProbeInfo(ctx_, static_cast<int>(RezApiGetDevtFromBLT(ctx_, d.bus, d.target, 0)), &probe));
    EXPECT_EQ(12u, recordU32(probe.bytes, 116));
    // The kinds are four bytes each from offset 36, so bus 1 is read at 40.
    EXPECT_EQ(recordU32(probe.bytes, 116), recordU32(bus.bytes, 36 + 4 * d.bus));
  }
  // The list names a kind for bus 0 only; bus 1 keeps the 12 of its drives.
  sim_.locked([&] { sim_.controller(0).spec().firmware.busTypes = {8}; });
  ASSERT_EQ(1u, SCSI_GetBusInfo(ctx_, &bus));
  EXPECT_EQ(8u, recordU32(bus.bytes, 36));
  EXPECT_EQ(12u, recordU32(bus.bytes, 40));
}

TEST(HostOs, PredicatesAndOtherSystemsEntryPoints) {
  // No number belongs to both groups, and some, such as 0 and 2, belong to neither.
  for (unsigned int os = 0; os < 16; ++os) {
    EXPECT_EQ(os == 1 || os == 8 || os == 10 ? 1u : 0u, RezIsNTOS(os)) << os;
    EXPECT_EQ(os == 4 || os == 5 || os == 9 || os == 11 || os == 12 || os == 13 ? 1u : 0u, RezIsUnixOS(os)) << os;
  }
  EXPECT_EQ(1u, RezValidHostOs());
  EXPECT_EQ(0u, RezGetOwnerId(nullptr));
  const int letters[26] = {-2, -2, -2, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1,
                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(0, memcmp(letters, gblSimDrvLetter, sizeof letters));
}

TEST_F(DeviceIoctlTest, OtherSystemsEntryPointsKeepTheirChecks) {
  // TearDown closes only handle_, so this second handle is closed within the test.
  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes1", REZ_ACC_READ_ONLY, &readOnly));
  EXPECT_EQ(122u, RezNTLinkForContainer(readOnly, 2, nullptr, nullptr));
  EXPECT_EQ(514u, RezNTLinkForContainer(readOnly, 5, nullptr, nullptr));
  EXPECT_EQ(122u, RezNTLinkForContainer(readOnly, 1, nullptr, nullptr));
  int usage = 0;
  EXPECT_EQ(514u, RezGetDriveLetterUsage(readOnly, &usage));
  EXPECT_EQ(3u, RezGetDriveLetterUsageEx(readOnly, 1, &usage));
  EXPECT_EQ(514u, RezGetDriveLetterUsageEx(readOnly, 0, &usage));
  // The second argument must be the adapter's own number, the upper half of the owner id read
  // below. A foreign one gives 3, while the right one gets as far as 514.
  EXPECT_EQ(3u, RezLinkForContainerExInternal(readOnly, 0xDEAD, 5, nullptr, nullptr));
  EXPECT_EQ(514u, RezLinkForContainerExInternal(readOnly, 0x00A1B2C3u, 5, nullptr, nullptr));
  const uint64_t owner = RezGetOwnerId(readOnly);
  EXPECT_EQ(30u, owner & 0xFFFFFFFFu);
  EXPECT_EQ(0x00A1B2C3u, owner >> 32);
  EXPECT_EQ(1u, RezCloseAdapter(readOnly));

  PnPWindowGrabber enabled(1);
  const uint64_t before = clock_.monotonicMs();
  // The wait takes 15000 ms on the test clock although 1000 is passed.
  enabled.WaitForArrival(nullptr, 1000);
  EXPECT_EQ(15000u, clock_.monotonicMs() - before);
  PnPWindowGrabber disabled(ctx_);
  // Built from a context, this grabber does not wait: the time since the start stays at 15000.
  disabled.WaitForArrival(nullptr, 1000);
  EXPECT_EQ(15000u, clock_.monotonicMs() - before);
}

}  // namespace
}  // namespace adaptertest
