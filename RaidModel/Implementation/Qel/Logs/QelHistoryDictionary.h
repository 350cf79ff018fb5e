#pragma once
// The SMART history dictionary: the message formats of every module of the
// controller's firmware, 80 bytes a message, found by module ID and message
// number. One process-wide dictionary serves the history log while it runs.

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <mutex>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/StorLibKept.h"

STOR_NAMESPACE_BEGIN

constexpr size_t kQelDictionaryEntrySize = 80;
constexpr size_t kQelDescriptorEntrySize = 12;

struct QelHistoryDictionary {
  std::vector<unsigned char> descriptor;  // 12 bytes a module: {unused, module ID, messages}
  std::vector<unsigned char> entries;     // every module's formats one after another
  struct Module {
    size_t offset;  // of its first entry in entries
    size_t messages;
  };
  std::map<uint32_t, Module> modules;

  uint32_t descriptorModules() const { return static_cast<uint32_t>(descriptor.size() / kQelDescriptorEntrySize); }
  uint32_t descriptorModuleID(size_t i) const;
  uint32_t descriptorMessages(size_t i) const;
  // Places a module's formats at offset (inside entries) and maps its ID
  // there; false when the ID is already mapped (the first stays).
  bool addModule(uint32_t id, size_t offset, const unsigned char* formats, size_t messages);
  // Whether the module is mapped; format/size then name its message's entry,
  // or an empty text for a message beyond the module's entries.
  bool find(uint32_t module, uint32_t message, const char** format, size_t* size) const;
  void clear();
};

// The dictionary (kept for the process, StorLibKept: a history request left
// running while the process ends still finds it), the clock frequency of the
// last status read and the lock that keeps one history request at a time.
extern StorLibKept<QelHistoryDictionary> qelDictionary;
extern uint32_t systemClockFrequency;
extern std::mutex qelHistoryLogMutex;

STOR_NAMESPACE_END
