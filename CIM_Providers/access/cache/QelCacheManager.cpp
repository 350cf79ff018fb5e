/*
 * Keeps CIM instances by object type in two repositories, one that readers see and one being
 * built; flagSwapped decides which is which. After initCacheUpdate, the calling thread's changes
 * to the building side gather in staged contents while other threads still read the published
 * ones. copyNewCachetoOldCache carries the latest side to the other and publishes what was staged,
 * and exitCacheUpdate publishes whatever is left. The copy belongs before reverseCacheSwapFlag,
 * since staged contents are read only while their side is the building one. Each side has its own
 * lock and a generation number that shows whether it changed.
 */
#include "CIM_Providers/access/cache/QelCacheManager.h"

#include <atomic>
#include <new>
#include <utility>

#include "CIM_Providers/access/cache/InstanceMatching.h"
#include "CIM_Providers/access/cache/RepositoryLock.h"
#include "CIM_Providers/access/cache/RepositoryView.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/TeardownGate.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kNoThread = static_cast<uint64_t>(-1);

// The two repositories and the side state. Any thread reads them while the
// updating thread changes them, so each is an atomic.
std::atomic<QelCacheManager*> sQelCacheRepoNew{nullptr};
std::atomic<QelCacheManager*> sQelCacheRepoOld{nullptr};
// False: readers get the new repository and builds go to the old one. True: the other way round.
std::atomic<bool> flagSwapped{false};
// These two marks give copyNewCachetoOldCache its source. They start with the new side as the
// latest, so a copy before any build goes from new to old.
std::atomic<bool> sQelCacheRepoNewIsLatest{true};
std::atomic<bool> sQelCacheRepoOldIsLatest{false};
// The thread between initCacheUpdate and exitCacheUpdate, or kNoThread when no update runs.
std::atomic<uint64_t> threadId{kNoThread};

// What the cleanup below owns. Plain data: a release that a teardown holds
// back past static destruction still finds it.
struct CacheOwnership {
  KyvMutexHandle createMutex = nullptr;
  QelCacheManager* newRepo = nullptr;
  QelCacheManager* oldRepo = nullptr;
};
// Stands before qelCleanup, whose constructor writes the creation mutex into it.
CacheOwnership owned;

// Made at load: the creation mutex first, then no repositories; at unload
// or the process's end, once no provider teardown uses them (TeardownGate),
// it closes the module log and deletes the mutex and both repositories.
class QelCacheManagerCleanUp {
 public:
  QelCacheManagerCleanUp() { owned.createMutex = KyvMutexInit(); }
  ~QelCacheManagerCleanUp() { TeardownGate::ofModule().releaseWhenIdle(&release, &owned); }
  QelCacheManagerCleanUp(const QelCacheManagerCleanUp&) = delete;
  QelCacheManagerCleanUp& operator=(const QelCacheManagerCleanUp&) = delete;

  KyvMutexHandle createMutex() const { return owned.createMutex; }
  // The first pointers given stay; a later call does not replace them.
  void SetInstance(QelCacheManager* newRepo, QelCacheManager* oldRepo) {
    if (owned.newRepo == nullptr) owned.newRepo = newRepo;
    if (owned.oldRepo == nullptr) owned.oldRepo = oldRepo;
  }

 private:
  static void release(void* ownership) {
    auto* what = static_cast<CacheOwnership*>(ownership);
    KyvLogUninit();
    KyvMutexDelete(&what->createMutex);
    // The shared pointers are cleared before the deletes, so a later load yields null and not a
    // deleted repository.
    sQelCacheRepoNew.store(nullptr);
    sQelCacheRepoOld.store(nullptr);
    delete what->newRepo;
    delete what->oldRepo;
    what->newRepo = nullptr;
    what->oldRepo = nullptr;
  }
};

QelCacheManagerCleanUp qelCleanup;

uint64_t currentThreadId() {
  uint64_t id = kNoThread;
  if (KyvGetCurrentThreadId(&id) != KYV_SUCCESS) {
    KyvLogMsg(KYV_LOG_ERROR, "Exception...Failed to get threadid from oslib");
    return kNoThread;
  }
  return id;
}

bool isUpdatingThread() {
  const uint64_t self = currentThreadId();
  // kNoThread stands both for a failed id query and for no update running. Without the first test,
  // a thread whose id cannot be read would pass for the updater whenever none is registered.
  return self != kNoThread && self == threadId.load();
}

// Appends the instance (a copy of one the caller keeps) unless it duplicates
// a stored instance of the type.
template <typename Instance>
bool insertUnlessDuplicate(QelCacheManager::Repository& repository, QelCacheManager::DuplicateIndexes& indexes,
                           _eQELObjectType type, Instance&& instance) {
  std::vector<CIMInstance>& stored = repository[type].writeRefusingDuplicates();
  DuplicateIndex& index = indexes[type];
  // An empty list skips the lookup, so the first instance of a type goes in whatever its keys. On
  // a refusal nothing has been moved, and the caller's instance is still whole.
  if (!stored.empty() && index.holds(stored, instance)) return false;
  stored.push_back(std::forward<Instance>(instance));
  // Has to follow the push_back directly, because the index takes in the last element of the list.
  index.appended(stored);
  return true;
}

void logDuplicate(_eQELObjectType type) {
  KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: %d", static_cast<int>(type));
}

void logTypeMissing(_eQELObjectType type) {
  KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_DEVTYPE_NOT_EXIST--Device Type:: %d", static_cast<int>(type));
}

}  // namespace

QelCacheManager::QelCacheManager() {
  if (KyvReadWriteLockInit(&m_lock) != KYV_SUCCESS) m_lock = nullptr;
}

QelCacheManager::~QelCacheManager() { KyvReadWriteLockDestroy(&m_lock); }

bool QelCacheManager::createRepositories() {
  // The usual path takes no mutex. It needs both pointers, so a thread that sees just one of them
  // stored goes on to wait for the mutex.
  if (sQelCacheRepoNew.load() != nullptr && sQelCacheRepoOld.load() != nullptr) return true;
  if (KyvMutexLock(qelCleanup.createMutex()) != KYV_SUCCESS) return false;
  // Tested again under the mutex, since another thread may have made the pair while this one
  // waited.
  if (sQelCacheRepoNew.load() == nullptr && sQelCacheRepoOld.load() == nullptr) {
    QelCacheManager* newRepo = new (std::nothrow) QelCacheManager();
    QelCacheManager* oldRepo = new (std::nothrow) QelCacheManager();
    // Both or neither: when one allocation fails the other is deleted, the pointers stay null, and
    // a later call tries again.
    if (newRepo != nullptr && oldRepo != nullptr) {
      qelCleanup.SetInstance(newRepo, oldRepo);
      sQelCacheRepoOld.store(oldRepo);
      sQelCacheRepoNew.store(newRepo);
      KyvLogInit("QelCache");
    } else {
      delete newRepo;
      delete oldRepo;
    }
  }
  KyvMutexUnlock(qelCleanup.createMutex());
  return sQelCacheRepoNew.load() != nullptr && sQelCacheRepoOld.load() != nullptr;
}

QelCacheManager* QelCacheManager::getInstance(bool readers) {
  if (!createRepositories()) return nullptr;
  // The updating thread gets the building side even when it asks as a reader, so it finds what it
  // has stored itself.
  if (readers && isUpdatingThread()) readers = false;
  // Loaded once, so that the side returned and the marks set below agree even if the flag flips
  // meanwhile.
  const bool swapped = flagSwapped.load();
  if (readers) return swapped ? sQelCacheRepoOld.load() : sQelCacheRepoNew.load();
  // The building side becomes the latest, the direction of the next copy.
  sQelCacheRepoNewIsLatest.store(swapped);
  // With the flag false, the old repository is returned and marked latest, so the next copy runs
  // from old to new.
  sQelCacheRepoOldIsLatest.store(!swapped);
  return swapped ? sQelCacheRepoNew.load() : sQelCacheRepoOld.load();
}

// The same choice as getInstance(false) without setting the marks. buildsHere needs that, because
// it also runs for plain reads, which must not turn the direction of the next copy.
QelCacheManager* QelCacheManager::buildingSideUnmarked() {
  if (!createRepositories()) return nullptr;
  return flagSwapped.load() ? sQelCacheRepoNew.load() : sQelCacheRepoOld.load();
}

InstanceCacheService* QelCacheManager::cacheService(bool readers) { return getInstance(readers); }

void QelCacheManager::initCacheUpdate() {
  traceLine(kTraceEnter, "initCacheUpdate");
  // From here on this thread's changes to the building side are staged. If the id cannot be read,
  // kNoThread is stored and changes go straight to the published contents.
  threadId.store(currentThreadId());
  traceLine(kTraceExit, "initCacheUpdate");
}

void QelCacheManager::exitCacheUpdate() {
  traceLine(kTraceEnter, "exitCacheUpdate");
  // A rebuild that ended before its copy keeps what it stored so far.
  for (QelCacheManager* side : {sQelCacheRepoNew.load(), sQelCacheRepoOld.load()}) {
    // A side without staged contents ignores the call, so both can be asked without knowing which
    // one was built.
    if (side != nullptr) side->publishStaged();
  }
  threadId.store(kNoThread);
  traceLine(kTraceExit, "exitCacheUpdate");
}

void QelCacheManager::reverseCacheSwapFlag() {
  // Takes effect at the next getInstance; a pointer handed out earlier still leads to the side it
  // was taken for.
  flagSwapped.store(!flagSwapped.load());
  traceLine(kTraceExit, "reverseCacheSwapFlag");
}

void QelCacheManager::setSQelCacheRepoNewIsLatest(bool latest) { sQelCacheRepoNewIsLatest.store(latest); }

void QelCacheManager::setSQelCacheRepoOldIsLatest(bool latest) { sQelCacheRepoOldIsLatest.store(latest); }

void QelCacheManager::markLatest(const QelCacheManager* side) {
  // Null, or a pointer to neither repository, leaves the marks as they are.
  if (side == nullptr) return;
  if (side == sQelCacheRepoNew.load()) {
    sQelCacheRepoNewIsLatest.store(true);
    sQelCacheRepoOldIsLatest.store(false);
  } else if (side == sQelCacheRepoOld.load()) {
    sQelCacheRepoOldIsLatest.store(true);
    sQelCacheRepoNewIsLatest.store(false);
  }
}

void QelCacheManager::copyNewCachetoOldCache() {
  QelCacheManager* source = nullptr;
  QelCacheManager* target = nullptr;
  // The setters can leave both marks set, and then the new side wins. With neither set there is no
  // source and nothing is copied.
  if (sQelCacheRepoNewIsLatest.load()) {
    source = sQelCacheRepoNew.load();
    target = sQelCacheRepoOld.load();
  } else if (sQelCacheRepoOldIsLatest.load()) {
    source = sQelCacheRepoOld.load();
    target = sQelCacheRepoNew.load();
  }
  if (source == nullptr || target == nullptr || source == target) return;
  // A second copy of an unchanged source over its unchanged last copy (the
  // start-up copies the building side twice) would store the same contents.
  uint64_t sourceGeneration = 0;
  // The generation is read under the source's lock, which is released before the target's is
  // taken. No step of this copy holds both locks at once, so two copies in opposite directions
  // cannot block each other.
  if (!source->readGeneration(sourceGeneration) || !target->repeatUnchangedCopy(source, sourceGeneration)) {
    CopyRecord record;
    Repository copy = source->copyWithoutDuplicates(record);
    target->replaceRepository(copy, &record);
  }
  // The rebuilt side now shows what was built, as the side it was copied to.
  // Another thread's copy took the side's last whole contents and leaves the
  // rebuild in progress alone.
  if (source->buildsHere()) source->publishStaged();
}

bool QelCacheManager::buildsHere() const {
  // Settles the common case, no update running, without asking for the thread id.
  if (threadId.load() == kNoThread) return false;
  return isUpdatingThread() && this == buildingSideUnmarked();
}

QelCacheManager::Contents& QelCacheManager::contentsToChange() {
  if (!buildsHere()) return m_published;
  // Staging starts with the first change of a rebuild, from what is published, so types the
  // rebuild does not touch keep their instances. Callers hold the write lock.
  if (!m_staging) {
    m_staged.repository = m_published.repository;  // shares the lists; a change copies its own
    // The index starts empty and is rebuilt from the list by the first lookup that needs it.
    m_staged.duplicates.clear();
    m_staging = true;
  }
  return m_staged;
}

// For changes other than adding at the end. They may move positions, so the type's index is
// dropped and the next add builds a new one.
QelCacheManager::Repository& QelCacheManager::instancesToChange(_eQELObjectType type) {
  Contents& changed = contentsToChange();
  changed.duplicates.erase(type);
  return changed.repository;
}

const QelCacheManager::Contents& QelCacheManager::contentsToRead() const {
  // Threads other than the updater read the published contents even while a rebuild is staged.
  return m_staging && buildsHere() ? m_staged : m_published;
}

void QelCacheManager::publishStaged() {
  Contents former;
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held() || !m_staging) return;
  // Two swaps rotate three contents: the published ones go to former, the staged ones become
  // published, and m_staged is left with the empty contents former began with.
  std::swap(former, m_published);
  std::swap(m_published, m_staged);
  m_staging = false;
  ++m_generation;
  lock.release();
  // The former contents are freed here, after the lock.
}

QelCacheManager::Repository QelCacheManager::copyWithoutDuplicates(CopyRecord& record) {
  Repository copy;
  DuplicateIndexes indexes;
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Read);
  if (!lock.held()) return copy;
  record.source = this;
  // Read under the same lock as the lists, so the number belongs to exactly the contents copied.
  record.sourceGeneration = m_generation;
  for (const auto& [type, list] : contentsToRead().repository) {
    // (A type without instances is not carried over.)
    const std::vector<CIMInstance>& instances = list.read();
    if (instances.empty()) continue;
    // A list that only grew by adds refusing duplicates needs no search.
    if (list.knownWithoutDuplicates() || DuplicateIndex::firstDuplicate(instances) == instances.size()) {
      // The list is shared here, not copied instance by instance.
      copy.emplace(type, list);
      continue;
    }
    copy[type].writeRefusingDuplicates().reserve(instances.size());
    for (const CIMInstance& instance : instances) {
      // The first of several duplicates stays. For keys 1, 2, 1 the copy holds 1 and 2, and the
      // type is logged and recorded once for the third instance.
      if (insertUnlessDuplicate(copy, indexes, type, instance)) continue;
      logDuplicate(type);
      record.duplicates.push_back(type);
    }
  }
  return copy;
}

bool QelCacheManager::replaceRepository(Repository& contents, CopyRecord* record) {
  traceLine(kTraceEnter, "flushCache");
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return false;
  Contents& changed = contentsToChange();
  // The swap hands the former contents to the caller's variable, which outlives the lock.
  changed.repository.swap(contents);
  changed.duplicates.clear();
  ++m_generation;
  // Forgets the last copy first, so after a flush or any other replacement without a record
  // repeatUnchangedCopy finds nothing to repeat.
  m_lastCopy = CopyRecord();
  if (record != nullptr && record->source != nullptr) {
    m_lastCopy = std::move(*record);
    // Recorded after the increment. If the generation goes from 7 to 8, the record says 8, and an
    // add that makes it 9 shows that the copy is no longer untouched.
    m_lastCopy.generation = m_generation;
  }
  const bool released = lock.release();
  traceLine(kTraceExit, "flushCache");
  // The former contents are freed here, after the lock.
  return released;
}

bool QelCacheManager::readGeneration(uint64_t& generation) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Read);
  if (!lock.held()) return false;
  generation = m_generation;
  return lock.release();
}

bool QelCacheManager::repeatUnchangedCopy(const QelCacheManager* source, uint64_t sourceGeneration) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return false;
  // All three must hold: the same source, the source unchanged since the copy, and this side
  // unchanged since it.
  const bool unchanged = m_lastCopy.source == source && m_lastCopy.sourceGeneration == sourceGeneration &&
                         m_lastCopy.generation == m_generation;
  if (!unchanged) {
    lock.release();
    return false;
  }
  // As a fresh copy would, the duplicate lookup index starts again.
  m_published.duplicates.clear();
  // Copied out so that the logging below runs without the lock.
  const std::vector<_eQELObjectType> duplicates = m_lastCopy.duplicates;
  lock.release();
  for (_eQELObjectType type : duplicates) logDuplicate(type);
  traceLine(kTraceEnter, "flushCache");
  traceLine(kTraceExit, "flushCache");
  return true;
}

uint32_t QelCacheManager::addObjInstance(_eQELObjectType type, CIMInstance& instance) {
  // The const cast picks the copying form, so the caller's instance is left as it was; the
  // overload below moves from its argument.
  return addUnlessDuplicate(type, static_cast<const CIMInstance&>(instance));
}

uint32_t QelCacheManager::addObjInstance(_eQELObjectType type, CIMInstance&& instance) {
  return addUnlessDuplicate(type, std::move(instance));
}

template <typename Instance>
uint32_t QelCacheManager::addUnlessDuplicate(_eQELObjectType type, Instance&& instance) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return QEL_CM_SYSTEM_ERROR;
  Contents& changed = contentsToChange();
  if (!insertUnlessDuplicate(changed.repository, changed.duplicates, type, std::forward<Instance>(instance))) {
    if (!lock.release()) return QEL_CM_SYSTEM_ERROR;
    logDuplicate(type);
    return QEL_CM_ENTRY_ALREADY_EXIST;
  }
  // A refused duplicate returns before this, so it does not make the side look changed.
  ++m_generation;
  return lock.release() ? QEL_CM_SUCCESS : QEL_CM_SYSTEM_ERROR;
}

uint32_t QelCacheManager::swapObjectInstance(_eQELObjectType type, std::vector<CIMInstance>& instances) {
  traceLine(kTraceEnter, "swapObjectInstance");
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return QEL_CM_SYSTEM_ERROR;
  Repository& repository = instancesToChange(type);
  ++m_generation;
  auto found = repository.find(type);
  if (found == repository.end()) {
    repository.emplace(type, SharedInstances(instances));
  } else {
    // The caller's vector receives the former list in exchange. Duplicates are not looked for
    // here; a later copy to the other side leaves them out.
    found->second.write().swap(instances);
  }
  if (!lock.release()) return QEL_CM_SYSTEM_ERROR;
  traceLine(kTraceExit, "swapObjectInstance");
  return QEL_CM_SUCCESS;
}

uint32_t QelCacheManager::modifyObjectInstance(_eQELObjectType type, std::vector<CIMProperty>& keys,
                                               std::vector<CIMProperty>& values) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return QEL_CM_SYSTEM_ERROR;
  uint32_t result = QEL_CM_SUCCESS;
  Repository& repository = instancesToChange(type);
  ++m_generation;
  auto found = repository.find(type);
  if (found == repository.end()) {
    logTypeMissing(type);
    result = QEL_CM_DEVTYPE_NOT_EXIST;
  } else if (!found->second.read().empty()) {
    bool matched = false;
    // read() is called anew on each pass, because write() may give a shared list its own copy and
    // leave an earlier reference behind.
    for (size_t position = 0; position < found->second.read().size(); ++position) {
      if (!matchesKeys(found->second.read()[position], keys)) continue;
      // Asked for after a match, so a call that matches nothing does not copy a shared list.
      CIMInstance& instance = found->second.write()[position];
      matched = true;
      for (const CIMProperty& value : values) {
        CIMProperty* property = instance.getPropertyByName(value.m_name);
        if (property == nullptr) {
          KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_ENTRY_NOT_EXISTS mod prop not found");
          // The first value without a property of its name ends the call; values set before it
          // stay set.
          return lock.release() ? QEL_CM_ENTRY_NOT_EXISTS : QEL_CM_SYSTEM_ERROR;
        }
        // The property keeps its own type, whatever type the value carries.
        property->setPropValue(property->getType(), value);
      }
    }
    if (!matched) {
      KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_ENTRY_NOT_EXISTS Key don't matched");
      result = QEL_CM_ENTRY_NOT_EXISTS;
    }
  }
  return lock.release() ? result : QEL_CM_SYSTEM_ERROR;
}

uint32_t QelCacheManager::replaceObjectInstance(_eQELObjectType type, const std::vector<CIMProperty>& keys,
                                                const CIMInstance& instance) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return QEL_CM_SYSTEM_ERROR;
  Repository& repository = instancesToChange(type);
  ++m_generation;
  uint32_t result = QEL_CM_ENTRY_NOT_EXISTS;
  auto found = repository.find(type);
  if (found == repository.end()) {
    logTypeMissing(type);
    result = QEL_CM_DEVTYPE_NOT_EXIST;
  } else {
    const std::vector<CIMInstance>& instances = found->second.read();
    for (size_t position = 0; position < instances.size(); ++position) {
      if (!matchesKeys(instances[position], keys)) continue;
      found->second.write()[position] = instance;
      result = QEL_CM_SUCCESS;
      // Only the first match is replaced. Leaving at once also matters because write() may have
      // detached the list that instances refers to.
      break;
    }
  }
  return lock.release() ? result : QEL_CM_SYSTEM_ERROR;
}

uint32_t QelCacheManager::deleteObjectInstance(_eQELObjectType type, std::vector<CIMProperty>& keys) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) return QEL_CM_SYSTEM_ERROR;
  Repository& repository = instancesToChange(type);
  ++m_generation;
  auto found = repository.find(type);
  if (found == repository.end()) {
    if (!lock.release()) return QEL_CM_SYSTEM_ERROR;
    logTypeMissing(type);
    return QEL_CM_DEVTYPE_NOT_EXIST;
  }
  // No keys means the whole type goes. matchesKeys would accept any instance for an empty list,
  // and the loop below would then delete just the first.
  if (keys.empty()) {
    repository.erase(found);
    return lock.release() ? QEL_CM_SUCCESS : QEL_CM_SYSTEM_ERROR;
  }
  const std::vector<CIMInstance>& instances = found->second.read();
  if (instances.empty()) return lock.release() ? QEL_CM_SUCCESS : QEL_CM_SYSTEM_ERROR;
  for (size_t position = 0; position < instances.size(); ++position) {
    if (!matchesKeys(instances[position], keys)) continue;
    std::vector<CIMInstance>& changed = found->second.write();
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(position));
    // A type leaves with its last instance, so later lookups report the type as missing. The erase
    // also ends the life of changed, hence the return right after.
    if (changed.empty()) repository.erase(found);
    return lock.release() ? QEL_CM_SUCCESS : QEL_CM_SYSTEM_ERROR;
  }
  if (!lock.release()) return QEL_CM_SYSTEM_ERROR;
  KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_ENTRY_NOT_EXISTS--Device Type:: %d", static_cast<int>(type));
  return QEL_CM_ENTRY_NOT_EXISTS;
}

uint32_t QelCacheManager::getRepositoryObject(_eQELObjectType type, std::string prefix, std::vector<CIMProperty> keys,
                                              bool keysOnly, std::vector<CIMInstance>& out) {
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Read);
  if (!lock.held()) return QEL_CM_SYSTEM_ERROR;
  const Repository& repository = contentsToRead().repository;
  auto found = repository.find(type);
  if (found == repository.end()) {
    if (!lock.release()) {
      KyvLogMsg(KYV_LOG_FATAL, "QEL_CM_SYSTEM_ERROR:: KyvReadWriteLock_ReadUnLock");
      return QEL_CM_SYSTEM_ERROR;
    }
    logTypeMissing(type);
    return QEL_CM_DEVTYPE_NOT_EXIST;
  }
  // Runs under the read lock, since the list it reads belongs to the repository. Its false result
  // becomes the entry-not-found code below.
  const bool found_any = appendView(found->second.read(), ViewRequest{prefix, keys, keysOnly}, out);
  uint32_t result = QEL_CM_SUCCESS;
  if (!found_any) {
    result = QEL_CM_ENTRY_NOT_EXISTS;
    if (prefix.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_ENTRY_NOT_EXISTS--View CLass--Device Type:: %d", static_cast<int>(type));
    } else {
      KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_ENTRY_NOT_EXISTS--SubView Class--Device Type:: %d", static_cast<int>(type));
    }
  }
  return lock.release() ? result : QEL_CM_SYSTEM_ERROR;
}

uint32_t QelCacheManager::replaceTypes(std::vector<TypeList>& lists, std::vector<_eQELObjectType>& refused) {
  Repository fresh;
  DuplicateIndexes indexes;
  std::vector<_eQELObjectType> duplicates;
  for (TypeList& list : lists) {
    for (CIMInstance& instance : list.instances) {
      // The lists and their indexes are built before the lock is taken, so readers wait only while
      // finished lists are moved in.
      if (!insertUnlessDuplicate(fresh, indexes, list.type, std::move(instance))) duplicates.push_back(list.type);
    }
  }
  std::vector<_eQELObjectType> missing;
  Repository former;
  RepositoryLock lock(m_lock, RepositoryLock::Mode::Write);
  if (!lock.held()) {
    // Nothing was stored, so each instance counts as refused: a list of three adds its type three
    // times.
    for (const TypeList& list : lists) refused.insert(refused.end(), list.instances.size(), list.type);
    return QEL_CM_SYSTEM_ERROR;
  }
  Contents& changed = contentsToChange();
  for (const TypeList& list : lists) {
    auto old = changed.repository.find(list.type);
    if (old == changed.repository.end()) {
      // A type not stored before is noted for the log, but its new list still goes in.
      missing.push_back(list.type);
    } else {
      // Moved out and not destroyed here, which keeps the freeing of many instances out of the
      // lock.
      former.emplace(list.type, std::move(old->second));
      changed.repository.erase(old);
    }
    changed.duplicates.erase(list.type);
    auto built = fresh.find(list.type);
    // A type whose new list is empty ends up removed.
    if (built == fresh.end()) continue;
    // The index refers to the list by position, which the move keeps.
    changed.repository.emplace(list.type, std::move(built->second));
    changed.duplicates.emplace(list.type, std::move(indexes[list.type]));
  }
  ++m_generation;
  const bool released = lock.release();
  for (_eQELObjectType type : missing) logTypeMissing(type);
  for (_eQELObjectType type : duplicates) logDuplicate(type);
  refused.insert(refused.end(), duplicates.begin(), duplicates.end());
  // The former lists are freed here, after the lock.
  return released ? QEL_CM_SUCCESS : QEL_CM_SYSTEM_ERROR;
}

uint32_t QelCacheManager::flushCache() {
  Repository empty;
  // Passes no copy record, so the next copy is made in full. Called by the updating thread on the
  // building side, it empties the staged contents and readers keep the published ones.
  return replaceRepository(empty) ? QEL_CM_SUCCESS : QEL_CM_SYSTEM_ERROR;
}

ACCESS_NAMESPACE_END
