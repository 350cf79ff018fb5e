#pragma once
// StorLibKept<T>: process-wide state of the library (a table that every
// controller's calls share), made on its first use. Its slot has a constant
// initialiser and nothing to destroy, so the process's end destroys nothing
// under a thread the program did not wait for (a call still in a controller
// command, or one begun while the process ends): such a thread finds the
// object in place. The library's end at unload or exit frees the objects
// only while no thread is inside the library's shared state
// (StorLib::FinishWhenUnused); otherwise they go with the process. After
// that end a use finds nothing (get() is null) until the library starts
// again.
//
//   StorLibKept<std::vector<Entry>> entries;       // static storage
//   StorLibKept<std::vector<Entry>>::Use use(entries);
//   if (use.get() != nullptr) use.get()->push_back(entry);

#include <atomic>

#include "RaidLib/Util/DebugLog/StorDebugUse.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Hands the object of a slot to the library's end: release(slot) frees it.
// False when the list is full (the object then goes with the process).
bool storLibKeepForRelease(void (*release)(void* slot), void* slot);
// Frees every object handed over; the library's end calls it only while no
// thread is inside the library's shared state.
void storLibReleaseKept();

template <typename T>
class StorLibKept {
 public:
  constexpr StorLibKept() = default;
  StorLibKept(const StorLibKept&) = delete;
  StorLibKept& operator=(const StorLibKept&) = delete;

  // Holds the object in place for its scope.
  class Use {
   public:
    explicit Use(StorLibKept& kept) : object_(inside_.entered() ? &kept.made() : nullptr) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    // Null while the library's end frees its state and after it: the caller
    // then touches nothing of it.
    T* get() const { return object_; }

   private:
    StorDebugUse inside_;
    T* object_;
  };

 private:
  T& made() {
    T* object = object_.load(std::memory_order_acquire);
    if (object != nullptr) return *object;
    T* fresh = new T();
    if (!object_.compare_exchange_strong(object, fresh, std::memory_order_acq_rel)) {
      delete fresh;  // another thread made it first
      return *object;
    }
    storLibKeepForRelease(&release, this);
    return *fresh;
  }
  static void release(void* slot) { delete static_cast<StorLibKept*>(slot)->object_.exchange(nullptr); }

  std::atomic<T*> object_{nullptr};
};

STOR_NAMESPACE_END
