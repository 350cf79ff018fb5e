/*
 * Copy-on-write holder of an instance list: copies share one heap block counted by its holders,
 * and the first change through a shared holder moves that holder to a block of its own. Reads go
 * straight to the current block, while both write functions pass through ownBlock, which makes
 * this holder the only one before a mutable list is handed out.
 */
#include "CIM_Providers/access/cache/SharedInstances.h"

#include <utility>

ACCESS_NAMESPACE_BEGIN

namespace {
const std::vector<CIMInstance> kNone;
}  // namespace

SharedInstances::SharedInstances(std::vector<CIMInstance> instances)
    : m_block(new Block(std::move(instances), false)) {}

SharedInstances::SharedInstances(const SharedInstances& other) noexcept : m_block(other.m_block) {
  // Relaxed order is enough because the source already holds the block, so it cannot be freed
  // meanwhile.
  if (m_block != nullptr) m_block->holders.fetch_add(1, std::memory_order_relaxed);
}

SharedInstances& SharedInstances::operator=(const SharedInstances& other) noexcept {
  if (this == &other) return *this;
  if (other.m_block != nullptr) other.m_block->holders.fetch_add(1, std::memory_order_relaxed);
  release();
  m_block = other.m_block;
  return *this;
}

SharedInstances::SharedInstances(SharedInstances&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

SharedInstances& SharedInstances::operator=(SharedInstances&& other) noexcept {
  if (this == &other) return *this;
  release();
  m_block = std::exchange(other.m_block, nullptr);
  return *this;
}

SharedInstances::~SharedInstances() { release(); }

const std::vector<CIMInstance>& SharedInstances::read() const {
  return m_block != nullptr ? m_block->instances : kNone;
}

std::vector<CIMInstance>& SharedInstances::write() {
  Block& own = ownBlock();
  // The caller may put anything in through the returned reference, so the mark goes first.
  own.knownWithoutDuplicates = false;
  return own.instances;
}

std::vector<CIMInstance>& SharedInstances::writeRefusingDuplicates() {
  Block& own = ownBlock();
  // Fewer than two instances hold no duplicate, whatever brought them in.
  if (own.instances.size() < 2) own.knownWithoutDuplicates = true;
  return own.instances;
}

bool SharedInstances::knownWithoutDuplicates() const {
  return m_block == nullptr || m_block->instances.size() < 2 || m_block->knownWithoutDuplicates;
}

SharedInstances::Block& SharedInstances::ownBlock() {
  if (m_block == nullptr) {
    m_block = new Block({}, true);
  } else if (m_block->holders.load(std::memory_order_acquire) != 1) {
    // The acquire pairs with the release of the last other holder, so its
    // reads are over before this one changes the list in place; while others
    // remain, this holder changes a copy.
    Block* own = new Block(m_block->instances, m_block->knownWithoutDuplicates);
    // Given up only after the copy, since this holder's count keeps the source block alive while
    // it is read.
    release();
    m_block = own;
  }
  return *m_block;
}

void SharedInstances::release() noexcept {
  if (m_block == nullptr) return;
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
  if (m_block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_block;
  m_block = nullptr;
}

ACCESS_NAMESPACE_END
