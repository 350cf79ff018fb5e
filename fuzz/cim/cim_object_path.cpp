// Object path text from a CIM client: reading it either refuses the text with
// CIMException 1 or gives a path whose own text reads back to the same path
// and the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

using qel::cim::fwf::CIMException;
using qel::cim::fwf::CIMObjectPath;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CIMObjectPath path;
  try {
    path = CIMObjectPath::fromString(text);
  } catch (const CIMException& e) {
    if (e.getErrCode() != 1 || e.getErrMessage().empty()) abort();
    return 0;
  }
  const std::string written = path.toString();
  const CIMObjectPath again = CIMObjectPath::fromString(written);
  if (again.toString() != written) abort();
  // Paths with repeated key names need not equal themselves; others must
  // equal what their text reads back to.
  if ((path == path) && (!(again == path) || !(path == again))) abort();
  return 0;
}
