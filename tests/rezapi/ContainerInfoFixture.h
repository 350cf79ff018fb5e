#pragma once
// A controller holding containers of every shape the container information
// describes, readable from the controller's container records (classic) and
// from its cached device configuration.

#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"

namespace adaptertest {

class ContainerInfoTest : public ContainerTest {
 protected:
  static constexpr uint32_t kDeviceCommands = 1u << 3;
  static constexpr uint64_t kMember = 1000;  // sectors of each member partition

  // Slices 0-3 (3,872 sectors each; the first three with drives). Container
  // 0: a volume on slice 0 at 128; container 2: a RAID 5 of four members at
  // sector 2000 of slices 0-2 and at 1000 of slice 0, stripe 128.
  // Opens the controller first: the partitions carry its serial number.
  void basicLayout() {
    openClassic();
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    s.tableSize = 64;
    put(s, 1, partition(0, 128, 872).primary(1, 0, 1, 0).created(126, 0x02473900, 1, 2).flags(1));
    for (uint16_t m = 0; m < 4; ++m) {
      put(s, 2u + m,
          partition(m % 3, m < 3 ? 2000 : 1000, kMember).primary(4, 2, 4, m).created(126, 0x02473900, 1, 2).flags(1));
    }
    SimContainer volume = container(0, 0x100, 1);
    volume.name = "boot";
    SimContainer raid5 = container(2, 0x200, 4);
    raid5.name = "data";
    raid5.stripeBlocks = 128;
    raid5.blocks = 3 * kMember;
    s.containers = {volume, raid5};
  }

  // Opens controller 0 (once), reading its containers the classic way (the
  // controller's device commands not announced).
  void openClassic() {
    if (handle_ == nullptr) openController(0);
    setOptions3(ctx_->generalInfo.supportedOptions3() & ~kDeviceCommands);
  }
  // The same controller read through its cached device configuration.
  void useCachedSource() {
    setOptions3(ctx_->generalInfo.supportedOptions3() | kDeviceCommands);
    ASSERT_EQ(1u, ctx_->GetQelIoConfig());
  }
  void setOptions3(uint32_t v) { ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS3, v); }

  unsigned query(int walk, const tag_REZ_CONTAINER* id, std::vector<unsigned char>& info) {
    std::fill(info.begin(), info.end(), 0);
    return RezGetContainerInfo2(handle_, walk, id, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(info.data()),
                                static_cast<unsigned>(info.size()));
  }
  unsigned queryNumber(uint32_t number, std::vector<unsigned char>& info) {
    const tag_REZ_CONTAINER id{number, 0, 0};
    return query(0, &id, info);
  }
  // The container numbers a walk returns, and the status that ended it.
  std::vector<uint32_t> walk(unsigned* end) {
    std::vector<uint32_t> numbers;
    std::vector<unsigned char> info(CI_FULL_SIZE);
    unsigned status = query(1, nullptr, info);
    while (status == 1 && numbers.size() < 300) {
      const tag_REZ_CONTAINER id{recordU32(info.data(), 0), recordU32(info.data(), 4), recordU32(info.data(), 8)};
      numbers.push_back(id.container);
      status = query(1, &id, info);
    }
    *end = status;
    return numbers;
  }
  static uint32_t u32(const std::vector<unsigned char>& info, size_t offset) { return recordU32(info.data(), offset); }
  static uint64_t u64(const std::vector<unsigned char>& info, size_t offset) { return recordU64(info.data(), offset); }
  static const unsigned char* member(const std::vector<unsigned char>& info, uint32_t i) {
    return info.data() + CI_MEMBERS + CI_MEMBER_SIZE * i;
  }
};

}  // namespace adaptertest
