/*
 * Writes an object path of string keys as text, reads that text back with the framework's reader,
 * and returns both results in standard types only.
 */
#include "ObjectPathText.h"

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

namespace kalvorintest {

using namespace CIM_NS::fwf;

PathText writeAndReadBack(const std::string& host, const std::string& nameSpace, const std::string& className,
                          const StringKeys& keys) {
  std::vector<CIMProperty> bindings;
  for (const auto& key : keys) {
    bindings.emplace_back(key.first, CIMValue<std::string>(key.second, false, false), true, PDT_STRING, false);
  }
  const CIMObjectPath path(host, nameSpace, className, bindings);
  PathText out;
  // Stored before the try block, so the caller has the written text even when reading it back
  // throws.
  out.text = path.toString();
  try {
    const CIMObjectPath read = CIMObjectPath::fromString(out.text);
    out.readsBackEqual = read == path && read.getHostName() == host && read.getNameSpace() == nameSpace;
    out.className = read.getClassName();
    for (const CIMProperty& key : read.getKeyBindings()) {
      std::vector<std::string> value;
      key.getStringValue().getStringData(value);
      // A key read back without data stays in the list, with an empty text.
      out.keys.emplace_back(key.getName(), value.empty() ? std::string() : value.front());
    }
  } catch (const CIMException&) {
    // Needed because a getter may throw after the comparison has already set this to true; keys
    // gathered until then remain.
    out.readsBackEqual = false;
  }
  return out;
}

}  // namespace kalvorintest
