/*
 * Stores the message formats of the modules in one byte block and looks them up by module ID and
 * message number. The block must have its full size before addModule runs, as that only copies
 * into it. The pointers find gives out lead into the block, so they die with clear.
 */
#include "RaidModel/Implementation/Qel/Logs/QelHistoryDictionary.h"

#include <cstring>

#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

StorLibKept<QelHistoryDictionary> qelDictionary;
uint32_t systemClockFrequency = 0;
std::mutex qelHistoryLogMutex;

uint32_t QelHistoryDictionary::descriptorModuleID(size_t i) const {
  return recordU32(descriptor.data(), i * kQelDescriptorEntrySize + 4);
}

uint32_t QelHistoryDictionary::descriptorMessages(size_t i) const {
  return recordU32(descriptor.data(), i * kQelDescriptorEntrySize + 8);
}

bool QelHistoryDictionary::addModule(uint32_t id, size_t offset, const unsigned char* formats, size_t messages) {
  const size_t bytes = messages * kQelDictionaryEntrySize;
  // Comparing with the space left after offset avoids a sum that could wrap. With 800 bytes of
  // entries, offset 720 takes one message and refuses two.
  if (offset > entries.size() || bytes > entries.size() - offset) return false;
  if (bytes != 0) memcpy(entries.data() + offset, formats, bytes);
  return modules.emplace(id, Module{offset, messages}).second;
}

bool QelHistoryDictionary::find(uint32_t module, uint32_t message, const char** format, size_t* size) const {
  auto found = modules.find(module);
  if (found == modules.end()) return false;
  *format = "";
  *size = 0;
  if (message < found->second.messages) {
    *format = reinterpret_cast<const char*>(entries.data()) + found->second.offset + message * kQelDictionaryEntrySize;
    *size = kQelDictionaryEntrySize;
  }
  return true;
}

void QelHistoryDictionary::clear() {
  descriptor.clear();
  descriptor.shrink_to_fit();
  entries.clear();
  entries.shrink_to_fit();
  modules.clear();
}

STOR_NAMESPACE_END
