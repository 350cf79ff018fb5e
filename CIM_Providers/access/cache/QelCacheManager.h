#pragma once
// QelCacheManager: one repository of fat CIM instances per object type. The
// provider keeps two of them: the reading side, from which every provider
// class answers, and the building side, into which a rebuild writes. The
// thread between initCacheUpdate and exitCacheUpdate (the updating thread)
// gets the building side even when it asks for readers; a rebuild ends by
// copying the building side over the reading side and flipping the two.
// A rebuild's changes stay staged until that copy, so a thread that still
// holds the building side from before the last flip reads it whole.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/cache/DuplicateIndex.h"
#include "CIM_Providers/access/cache/SharedInstances.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/InstanceCacheService.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

// Results of the repository operations.
enum QelCacheResult : uint32_t {
  QEL_CM_SUCCESS = 0,
  QEL_CM_ENTRY_NOT_EXISTS = 1,
  QEL_CM_ENTRY_ALREADY_EXIST = 2,
  QEL_CM_DEVTYPE_NOT_EXIST = 3,
  QEL_CM_SYSTEM_ERROR = 8,
};

class QelCacheManager : public InstanceCacheService {
 public:
  // A whole copy shares each type's list with its source (see
  // SharedInstances) rather than copying every instance.
  using Repository = std::map<_eQELObjectType, SharedInstances>;
  // Per type, the index that finds duplicates among its stored instances.
  using DuplicateIndexes = std::map<_eQELObjectType, DuplicateIndex>;

  virtual ~QelCacheManager();
  QelCacheManager(const QelCacheManager&) = delete;
  QelCacheManager& operator=(const QelCacheManager&) = delete;

  // true: the reading side (the building side on the updating thread);
  // false: the building side, which becomes the latest. Null when the
  // repositories cannot be created.
  static QelCacheManager* getInstance(bool readers);
  // The side getInstance(false) gives, without marking it as the latest:
  // for a write that must reach both sides.
  static QelCacheManager* buildingSideUnmarked();
  // getInstance as the framework's storage side reaches it
  // (StorageSide::Accessors::cacheManager).
  static InstanceCacheService* cacheService(bool readers);

  static void initCacheUpdate();
  static void exitCacheUpdate();
  static void reverseCacheSwapFlag();
  static void setSQelCacheRepoNewIsLatest(bool latest);
  static void setSQelCacheRepoOldIsLatest(bool latest);
  // Marks the repository a load writes as the latest, so that the copy which
  // ends the load starts from it. A load outside a cache update writes the
  // reading side, which after an earlier load is not the one marked.
  static void markLatest(const QelCacheManager* side);
  // Replaces the other repository by a copy of the latest one; duplicates
  // are dropped and types without instances are not carried. The copy is
  // built aside and exchanged under one write lock, so readers of the target
  // see the old or the new contents, never a partial one.
  static void copyNewCachetoOldCache();

  // 0, 2 when an instance with equal key properties is stored, 8.
  uint32_t addObjInstance(_eQELObjectType type, CIMInstance& instance);
  // The same for an instance the caller discards: it is stored itself
  // rather than a copy of it.
  uint32_t addObjInstance(_eQELObjectType type, CIMInstance&& instance);
  // Exchanges the type's list with the caller's (a copy when the type is
  // absent). 0, 8.
  uint32_t swapObjectInstance(_eQELObjectType type, std::vector<CIMInstance>& instances);
  // Sets the values of the named properties in every instance matching the
  // keys. 0, 1 (no match, or a property missing: earlier changes stay), 3, 8.
  uint32_t modifyObjectInstance(_eQELObjectType type, std::vector<CIMProperty>& keys,
                                std::vector<CIMProperty>& values);
  // Puts the instance in place of the first one matching the keys, so a
  // reader finds the old instance or the new one, never neither. 0, 1 (no
  // match: nothing stored), 3, 8.
  uint32_t replaceObjectInstance(_eQELObjectType type, const std::vector<CIMProperty>& keys,
                                 const CIMInstance& instance);
  // Removes the first instance matching the keys, or the whole type for an
  // empty key list. 0, 1, 3, 8.
  uint32_t deleteObjectInstance(_eQELObjectType type, std::vector<CIMProperty>& keys);
  // The instances of a class view (see RepositoryView.h). 0, 1 (keys given,
  // nothing in `out`), 3 (type absent), 8.
  uint32_t getRepositoryObject(_eQELObjectType type, std::string prefix, std::vector<CIMProperty> keys, bool keysOnly,
                               std::vector<CIMInstance>& out) override;
  // Removes every type. 0, 8.
  uint32_t flushCache();

  // One type's new instances for replaceTypes.
  struct TypeList {
    _eQELObjectType type;
    std::vector<CIMInstance> instances;
  };
  // Replaces the list of each given type by its new instances, each kept
  // unless it duplicates one before it; a type given none ends absent. The
  // lists are built aside and put in under one write lock, so a reader sees
  // every type's old list or every type's new one, never a type absent or
  // short in between. Logs as a delete of the whole type and adds one by one
  // would; `refused` gets the type of each instance left out. 0, 8 (nothing
  // changed, every instance refused).
  uint32_t replaceTypes(std::vector<TypeList>& lists, std::vector<_eQELObjectType>& refused);

 private:
  QelCacheManager();

  static bool createRepositories();
  template <typename Instance>
  uint32_t addUnlessDuplicate(_eQELObjectType type, Instance&& instance);
  // What the last whole copy into a repository was taken from: the source and
  // its generation, the copy's own generation once stored, and the types of
  // the duplicates it left out (one log line each), in order.
  struct CopyRecord {
    const QelCacheManager* source = nullptr;
    uint64_t sourceGeneration = 0;
    uint64_t generation = 0;
    std::vector<_eQELObjectType> duplicates;
  };

  // Copies of the instances, each kept unless it duplicates one before it
  // (a type without such duplicates shares its list); the record gets the
  // source side of the copy.
  Repository copyWithoutDuplicates(CopyRecord& record);
  // Exchanges the whole repository under one write lock. False when the lock
  // cannot be taken or released. A copy's record is kept with it.
  bool replaceRepository(Repository& contents, CopyRecord* record = nullptr);
  // The current generation, read under the read lock; false without it.
  bool readGeneration(uint64_t& generation);
  // When this repository still holds, unchanged, its last copy of `source`
  // and the source has not changed since, a fresh copy would give the same
  // contents: the copy's log and trace lines are written again and true
  // returned. False, with nothing done, otherwise.
  bool repeatUnchangedCopy(const QelCacheManager* source, uint64_t sourceGeneration);

  // The instances, and per type the index that follows the type's list
  // while it only grows by adds (any other change of the list drops the
  // type's index, rebuilt on the next add).
  struct Contents {
    Repository repository;
    DuplicateIndexes duplicates;
  };

  // True when the calling thread, as the updating thread, rebuilds this
  // side: it works on the staged contents (see m_staged).
  bool buildsHere() const;
  // Under the write lock: the contents a change of the calling thread goes
  // to. The rebuild's first change starts the staged contents from the
  // published ones.
  Contents& contentsToChange();
  // The same for a change of one type's list other than an add: the type's
  // duplicate index is dropped; the instances to change.
  Repository& instancesToChange(_eQELObjectType type);
  // Under the read lock: the contents the calling thread reads.
  const Contents& contentsToRead() const;
  // The staged contents become the published ones, under one write lock.
  void publishStaged();

  Contents m_published;
  // What a rebuild writes into this side until its copy (or its end): other
  // threads that still hold this side from before the last flip go on
  // reading the published contents, whole, and never see them cleared and
  // refilled. Changed under the write lock, by the updating thread only.
  Contents m_staged;
  bool m_staging = false;
  // Counts the changes of both contents (changed under the write lock only).
  uint64_t m_generation = 0;
  CopyRecord m_lastCopy;
  KyvReadWriteLockHandle m_lock = nullptr;
};

// Compares an old and a new instance property by property: `changed`
// receives copies of the new instance's properties that the old one lacks or
// holds otherwise (all of them when the old one is empty). True when any.
bool ComapreObjectInstance(CIMInstance& oldInstance, CIMInstance& newInstance, std::vector<CIMProperty>& changed);

// Removes leading and trailing blanks (0x20) in place; inner blanks stay.
char* remWhiteSpaces(char* text);

ACCESS_NAMESPACE_END
