// Splitting an adapter name into its adapter, host and domain parts.

#include <wchar.h>

#include <string>

#include "rezapi/os/trace/FaWideString.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"

using namespace STORLIB_NS;

namespace {

// Runs an upper-cased copy of the name through a state machine, one character at a time, and sorts
// the characters into three bounded parts. Accepted shapes include ADAPTER, \\HOST,
// \\HOST\ADAPTER, \\\DOMAIN and \\\DOMAIN\\HOST\ADAPTER. The error state has no way out, so one
// misplaced character refuses the whole name, and the output buffers are written only after the
// final state is accepted.
constexpr size_t kLongestName = 1034;

enum State { Start, Error, Adapter, Host, Domain, OneSlash, TwoSlashes, ThreeSlashes, AfterHost, AfterDomain,
             SecondSlashAfterDomain, SlashInAdapter };

struct Part {
  std::wstring text;
  unsigned int max;
};

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Appends c, or fails into the error state when the part is already too long.
State append(Part& part, wchar_t c, State next) {
  // The limit holds even when the caller passes no output buffer for this part.
  if (part.text.size() > part.max) return Error;
  part.text.push_back(c);
  return next;
}

// Truncates without an error: size counts the terminator, so ABCDE with size 4 is written as ABC.
// A null buffer or a size of 0 is skipped.
void copyOut(const Part& part, wchar_t* out, unsigned int size) {
  if (out == nullptr || size == 0) return;
  size_t n = part.text.size() < size - 1 ? part.text.size() : size - 1;
  wmemcpy(out, part.text.data(), n);
  out[n] = L'\0';
}

}  // namespace

extern "C" REZ_EXPORT unsigned int RezParseAdapterName(const wchar_t* name, wchar_t* adapterOut,
                                                       unsigned int adapterMax, wchar_t* hostOut,
                                                       unsigned int hostMax, wchar_t* domainOut,
                                                       unsigned int domainMax) {
  if (name == nullptr) return REZ_STS_INVALID_ADAPTER_NAME;
  if (wcslen(name) > kLongestName) return REZ_STS_ADAPTER_NAME_TOO_LONG;
  std::wstring copy(name);
  FA_wcsupr(&copy[0]);
  Part adapter{std::wstring(), adapterMax};
  Part host{std::wstring(), hostMax};
  Part domain{std::wstring(), domainMax};

  State state = Start;
  for (size_t i = 0; i < copy.size(); ++i) {
    const wchar_t c = copy[i];
    const bool slash = c == L'\\';
    switch (state) {
      case Start:
        // A letter opens the adapter part only at index 0. After a leading blank only a backslash
        // leaves Start.
        if (slash) {
          state = OneSlash;
        } else if (!isBlank(c) && i == 0) {
          state = append(adapter, c, Adapter);
        }
        break;
      case Error:
        break;
      case Adapter:
        // A single backslash stays in the adapter part: A\B is one name, while A\\B fails.
        state = slash ? append(adapter, c, SlashInAdapter) : append(adapter, c, Adapter);
        break;
      case Host:
        state = slash ? AfterHost : append(host, c, Host);
        break;
      case Domain:
        state = slash ? AfterDomain : append(domain, c, Domain);
        break;
      case OneSlash:
        state = slash ? TwoSlashes : append(adapter, c, Adapter);
        break;
      case TwoSlashes:
        state = slash ? ThreeSlashes : append(host, c, Host);
        break;
      case ThreeSlashes:
        state = slash ? Error : append(domain, c, Domain);
        break;
      case AfterHost:
        state = slash ? Error : append(adapter, c, Adapter);
        break;
      case AfterDomain:
        state = slash ? SecondSlashAfterDomain : Error;
        break;
      case SecondSlashAfterDomain:
        state = slash ? Error : append(host, c, Host);
        break;
      case SlashInAdapter:
        state = slash ? Error : append(adapter, c, Adapter);
        break;
    }
  }
  // Ending on a separator is refused, as is an empty name, which never leaves Start. A part that
  // the name lacks comes back as an empty string.
  if (state != Adapter && state != Host && state != Domain) return REZ_STS_INVALID_ADAPTER_NAME;
  copyOut(adapter, adapterOut, adapterMax);
  copyOut(host, hostOut, hostMax);
  copyOut(domain, domainOut, domainMax);
  return 1;
}
