#pragma once
// SharedInstances: one type's list of cached instances, shared by the two
// repositories after a whole copy until either side changes it; the side
// that changes a shared list first takes a copy of its own. Readers of one
// side and the writer of the other may thus use one list at once: the list
// itself is never changed while shared.

#include <atomic>
#include <cstdint>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

class SharedInstances {
 public:
  SharedInstances() = default;
  explicit SharedInstances(std::vector<CIMInstance> instances);
  // Shares the other's list.
  SharedInstances(const SharedInstances& other) noexcept;
  SharedInstances& operator=(const SharedInstances& other) noexcept;
  SharedInstances(SharedInstances&& other) noexcept;
  SharedInstances& operator=(SharedInstances&& other) noexcept;
  ~SharedInstances();

  const std::vector<CIMInstance>& read() const;
  // The list to change, copied first when another holder shares it. It is no
  // longer known to be without duplicates.
  std::vector<CIMInstance>& write();
  // The same for an add that refuses any instance the list already holds:
  // a list known to be without duplicates stays known so.
  std::vector<CIMInstance>& writeRefusingDuplicates();
  // True when no instance of the list duplicates one before it (as
  // DuplicateIndex::firstDuplicate finds them) because every change since it
  // was empty was such an add; false when that is not known.
  bool knownWithoutDuplicates() const;

 private:
  struct Block {
    Block(std::vector<CIMInstance> list, bool withoutDuplicates)
        : instances(std::move(list)), knownWithoutDuplicates(withoutDuplicates) {}
    std::atomic<uint32_t> holders{1};
    std::vector<CIMInstance> instances;
    // Changed, like the instances, only by the sole holder.
    bool knownWithoutDuplicates;
  };
  // The block to change, this holder's own.
  Block& ownBlock();
  void release() noexcept;

  Block* m_block = nullptr;  // null: no instances
};

ACCESS_NAMESPACE_END
