/*
 * Walks the adapter numbers from 0 and hands each adapter found to a callback, with a final
 * null-record call once the numbers run out. The narrow export widens its texts and calls the wide
 * one, which ignores them and turns a thrown REZ_STATUS into its return value.
 */
#include "rezapi/exports/adapter/RezEnumAdapters.h"

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

unsigned int LocalEnumAdapters(int, void* context, REZ_ENUM_CALLBACK callback) {
  RezApiEntryExit trace("LocalEnumAdapters");
  // One record serves the whole walk, so a callback must copy whatever it wants to keep.
  auto record = std::make_unique<_tagREZ_ADAPTER_ENUM_INFO>();
  bool reported = false;
  unsigned int number = 0;
  while (number < REZ_MAX_ADAPTERS) {
    unsigned int found = faos_GetAdapterInfo(number, record.get());
    if (found >= REZ_MAX_ADAPTERS) {
      ++number;
      continue;
    }
    reported = true;
    // A callback stops the walk by returning anything but success; the final call is then skipped
    // and the result is still success.
    if (callback != nullptr && callback(REZ_STS_SUCCESS, record.get(), context) != REZ_STS_SUCCESS) {
      return REZ_STS_SUCCESS;
    }
    // The number found can be higher than the one asked for: asking for 2 and getting 5 resumes at
    // 6.
    number = found + 1;
  }
  if (callback != nullptr) callback(REZ_STS_ALL_ADAPTERS_ITERATED, nullptr, context);
  if (reported) return REZ_STS_SUCCESS;
  return REZ_STS_NO_SUCH_ADAPTER;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

namespace {

// A newly allocated wide copy of a narrow text, or null for null.
std::unique_ptr<wchar_t[]> widen(const char* text) {
  if (text == nullptr) return nullptr;
  size_t length = strlen(text);
  std::unique_ptr<wchar_t[]> wide(new wchar_t[length + 1]());
  size_t converted = mbstowcs(wide.get(), text, length + 1);
  // Text that is invalid in the current locale is widened byte by byte instead.
  if (converted == static_cast<size_t>(-1)) {
    for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  }
  wide[length] = L'\0';
  return wide;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezEnumAdaptersW(const wchar_t*, const wchar_t*, void* context, REZ_ENUM_CALLBACK callback) {
  RezApiEntryExit trace("RezEnumAdaptersW");
  try {
    return LocalEnumAdapters(0, context, callback);
  } catch (REZ_STATUS status) {
    return status;
  }
}

REZ_EXPORT unsigned int RezEnumAdaptersA(const char* reserved1, const char* reserved2, void* context,
                                         REZ_ENUM_CALLBACK callback) {
  std::unique_ptr<wchar_t[]> first = widen(reserved1);
  std::unique_ptr<wchar_t[]> second = widen(reserved2);
  return RezEnumAdaptersW(first.get(), second.get(), context, callback);
}

}
