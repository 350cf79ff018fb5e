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
  // The list to change, copied first when another holder shares it.
  std::vector<CIMInstance>& write();

 private:
  struct Block {
    explicit Block(std::vector<CIMInstance> list) : instances(std::move(list)) {}
    std::atomic<uint32_t> holders{1};
    std::vector<CIMInstance> instances;
  };
  void release() noexcept;

  Block* m_block = nullptr;  // null: no instances
};

ACCESS_NAMESPACE_END
