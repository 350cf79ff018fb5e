/*
 * Keeps a mutex-guarded linked list of the controller locks held by this process and counts the
 * users of each. Taking searches the list first and touches the lock file only when no node has
 * that path; the last release unlinks the node and closes the file. That order matters because
 * closing any descriptor of a file drops all fcntl record locks the process has on it.
 */
#include "rezapi/os/sync/CAdapterLockHandler.h"

#include <memory>

#include "rezapi/os/trace/FauxDebugFile.h"

STOR_NAMESPACE_BEGIN

CAdapterLockHandler clsALH;

CAdapterLockHandler::~CAdapterLockHandler() {
  std::lock_guard<std::mutex> guard(mutex_);
  while (head_ != nullptr) {
    CLock* node = head_;
    head_ = node->next;
    delete node;  // closes the file quietly
  }
}

// The caller must hold mutex_ and keep it for as long as it uses the returned node.
CLock* CAdapterLockHandler::findLocked(const std::string& path) {
  for (CLock* node = head_; node != nullptr; node = node->next) {
    if (node->path() == path) return node;
  }
  return nullptr;
}

int CAdapterLockHandler::TakeAdapter(const char* name, REZ_ACCESS access) {
  if (access != REZ_ACC_READ_WRITE) return 1;
  std::lock_guard<std::mutex> guard(mutex_);
  // The new node is closed and deleted on every way out but the append.
  auto node = std::make_unique<CLock>(name);
  if (CLock* held = findLocked(node->path())) {
    ++held->readWriteHolders;
    return 1;
  }
  if (node->TakeLock(name) == 0) {
    RezUxDbgFilePrintf(FAUX_LOCK, 2, "-- TakeAdapter %s: held by another process\n", node->path().c_str());
    return 0;
  }
  node->readWriteHolders = 1;
  CLock** tail = &head_;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node.release();
  return 1;
}

REZ_ADAPTER_AVAIL_TYPE CAdapterLockHandler::QuerryAdapter(const char* name) {
  std::lock_guard<std::mutex> guard(mutex_);
  CLock probe(name);
  if (findLocked(probe.path()) != nullptr) return REZ_AVL_READ_WRITE;
  // Reached only when the list has no node for this path, so the open and close inside QuerryLock
  // cannot drop a listed lock.
  return probe.QuerryLock(name);
}

void CAdapterLockHandler::ReleaseAdapter(const char* name, REZ_ACCESS access) {
  if (access != REZ_ACC_READ_WRITE) return;
  std::lock_guard<std::mutex> guard(mutex_);
  // Built for its path alone: it opens no file, so its destruction closes nothing.
  CLock probe(name);
  CLock** link = &head_;
  while (*link != nullptr && (*link)->path() != probe.path()) link = &(*link)->next;
  CLock* node = *link;
  if (node == nullptr) return;
  if (node->readWriteHolders > 1) {
    --node->readWriteHolders;
    return;
  }
  *link = node->next;
  // Owned before the close, so the node is deleted even when CloseLock throws.
  std::unique_ptr<CLock> owned(node);
  owned->CloseLock();
}

unsigned CAdapterLockHandler::holders(const char* name) {
  std::lock_guard<std::mutex> guard(mutex_);
  CLock probe(name);
  CLock* node = findLocked(probe.path());
  return node != nullptr ? node->readWriteHolders : 0;
}

STOR_NAMESPACE_END
