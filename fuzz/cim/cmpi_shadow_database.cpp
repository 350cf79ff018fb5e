// The passwd and shadow texts read by the user check, with arbitrary
// content: the lookup stays within the text and within the user's line, and
// a field it gives is a whole second field of that line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CIM_Providers/access/accounts/ShadowDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first name of the text, whatever it is, and a fixed one.
  const std::string first = text.substr(0, text.find_first_of(":\n"));
  for (const std::string& user : {first, std::string("root")}) {
    std::string field;
    if (!CIM_NS::access::findPasswordField(text, user, field)) continue;
    if (field.find(':') != std::string::npos || field.find('\n') != std::string::npos) abort();
    if (text.find(user + ":" + field + ":") == std::string::npos) abort();
  }
  return 0;
}
