#pragma once
// Open controllers whose simulated firmware holds a small container layout:
// four slices of 3,872 sectors (ending at sector 4000) and containers built
// from partitions at 128-999 and 2000-2999.

#include <functional>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {

// Signature a split mirror's partitions carry, as the controller writes it.
constexpr uint32_t kSplitSignature = 0x53504C54u;
// Supported-options-2 bit of controllers that keep software sectors on drives.
constexpr uint32_t kSoftwareSectors = 1u << 3;

struct ListEntry {
  uint32_t device;
  uint64_t start;
  uint64_t count;
  uint32_t kind;
  bool operator==(const ListEntry& o) const {
    return device == o.device && start == o.start && count == o.count && kind == o.kind;
  }
};

inline std::ostream& operator<<(std::ostream& os, const ListEntry& e) {
  return os << "{dev " << e.device << ", " << e.start << "+" << e.count << ", kind " << e.kind << "}";
}

inline std::vector<ListEntry> entriesOf(const REZ_PARTITION_CACHE_ELEMENT* list, unsigned count) {
  std::vector<ListEntry> out;
  for (unsigned i = 0; i < count; ++i) {
    const Partition& p = list[i].partition;
    out.push_back({p.Device(), p.SS64(), p.SC64(), list[i].kind()});
  }
  return out;
}

class ContainerTest : public AdapterTest {
 protected:
  // Opens controller `index` read-write (by default with an AIF thread) and
  // returns its context.
  REZAPI_CONTEXT* openController(int index, REZ_ACCESS mode = REZ_ACC_READ_WRITE) {
    const char* names[] = {"kes0", "kes1"};
    EXPECT_EQ(1u, open(names[index], mode, &handle_));
    ctx_ = context(handle_);
    serial_ = ctx_->generalInfo.serialNumber(0);
    return ctx_;
  }
  void TearDown() override {
    if (handle_ != nullptr) RezCloseAdapter(handle_);
  }
  // The status an internal call throws, or 1 when it returns.
  static unsigned int thrown(const std::function<void()>& call) {
    try {
      call();
    } catch (REZ_STATUS status) {
      return status;
    }
    return REZ_STS_SUCCESS;
  }
  SimContainerSetup& setup(int index) { return sim_.controller(index).spec().containers; }
  SimPartition partition(uint32_t slice, uint64_t start, uint64_t count) const {
    SimPartition p;
    p.at(slice, start, count).owner(serial_, 0x42).age(1);
    return p;
  }
  static void put(SimContainerSetup& s, uint32_t index, const SimPartition& p) {
    if (s.table.size() <= index) s.table.resize(index + 1);
    s.table[index] = p;
  }
  static SimContainer container(uint32_t number, uint32_t uid, uint32_t type) {
    SimContainer c;
    c.number = number;
    c.uid = uid;
    c.type = type;
    return c;
  }
  // Slices 0-3; slice 3 carries no cookie.
  static void fourSlices(SimContainerSetup& s) {
    s.slices.clear();
    for (uint32_t i = 0; i < 4; ++i) {
      SimSlice slice;
      slice.slice = i;
      slice.size = 3872;
      slice.mbr = i == 3 ? SimMbr::NoCookie : SimMbr::Cookie;
      s.slices.push_back(slice);
    }
  }
  // Slices 0-3, volume 0 on slice 0 and mirror 3 on slices 0 and 1, in a
  // table of 8 entries.
  void volumeAndMirror(SimContainerSetup& s) const {
    fourSlices(s);
    s.tableSize = 8;
    put(s, 1, partition(0, 128, 872).primary(1, 0, 1, 0).flags(1));
    put(s, 2, partition(0, 2000, 1000).primary(2, 3, 2, 0).flags(1));
    put(s, 3, partition(1, 2000, 1000).primary(2, 3, 2, 1).flags(1));
    s.containers = {container(0, 0x100, 1), container(3, 0x300, 2)};
  }
  uint32_t handleOfSlice(int controller, uint32_t slice) {
    return sim_.controller(controller).containers().deviceHandleOfSlice(slice);
  }
  size_t sentCount(uint32_t code) const {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) n += r.command == 500 && r.ctCode == code ? 1 : 0;
    return n;
  }

  void* handle_ = nullptr;
  REZAPI_CONTEXT* ctx_ = nullptr;
  uint32_t serial_ = 0;
};

}  // namespace adaptertest
