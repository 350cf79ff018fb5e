// What a CIM object manager hands the RAID provider with a request, built
// through the test object manager from the input: a request path with its
// keys, an instance with its properties and method arguments, each a named
// value of any CMPI type and value state (scalars, strings, date-times,
// references to further paths, arrays). The CMPI adapter converts them into
// the framework's values, as the provider's entry points do, and a converted
// instance is handed back the way a reply goes. A conversion may refuse its
// input with a CIMException and nothing else. The broker frees the objects of
// each input, as an object manager does at the end of a request.
//
// Input: a namespace word and a class word, then entries until the input
// ends. Each entry: a role byte (key, property or argument by its value mod
// 3), a type byte, a state byte, a name word, then the value: eight bytes for
// a number, a word for a text or date-time, a class word and a key for a
// reference, a count byte and that many numbers or words for an array. A word
// is a length byte and that many bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/adapter/CMPIHelper.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "fuzz/LengthPrefixedInput.h"
#include "sim/cmpi/SimBroker.h"

using namespace cmpisim;
using CIM_NS::adap::cmpi::CMPIHelper;
using CIM_NS::fwf::CIMException;
using CIM_NS::fwf::CIMInstance;
using CIM_NS::fwf::CIMMethodParam;
using CIM_NS::fwf::CIMObjectPath;

namespace {

const CMPIType kScalarTypes[] = {CMPI_boolean, CMPI_char16, CMPI_real32, CMPI_real64, CMPI_uint8,  CMPI_uint16,
                                 CMPI_uint32,  CMPI_uint64, CMPI_sint8,  CMPI_sint16, CMPI_sint32, CMPI_sint64};
const CMPIValueState kStates[] = {CMPI_goodValue, CMPI_nullValue, CMPI_keyValue, CMPI_badValue, CMPI_notFound};
constexpr size_t kScalarCount = sizeof kScalarTypes / sizeof kScalarTypes[0];
constexpr unsigned kDepthLimit = 3;

CMPIData valueOf(SimBroker& broker, LengthPrefixedInput& in, unsigned depth);

// A path of the same namespace with one key (a reference value).
CMPIObjectPath* referencedPath(SimBroker& broker, LengthPrefixedInput& in, unsigned depth) {
  const std::string className = in.word();
  const std::string keyName = in.word();
  if (depth >= kDepthLimit) return broker.newPath("root/fuzz", className);
  return broker.newPath("root/fuzz", className, {{keyName, valueOf(broker, in, depth + 1)}});
}

// Kinds: the scalars, then string, date-time, reference, an array of a
// scalar type or of strings, and a value of an unknown type.
CMPIData valueOf(SimBroker& broker, LengthPrefixedInput& in, unsigned depth) {
  const uint8_t kind = in.byte();
  const CMPIValueState state = kStates[in.byte() % (sizeof kStates / sizeof kStates[0])];
  const size_t choice = kind % (kScalarCount + 5);
  if (choice < kScalarCount) return SimBroker::number(kScalarTypes[choice], in.number(), state);
  switch (choice - kScalarCount) {
    case 0:
      return broker.text(in.word(), state);
    case 1: {
      CMPIData data = broker.dateTime(in.word());
      data.state = state;
      return data;
    }
    case 2:
      return SimBroker::reference(referencedPath(broker, in, depth), state);
    case 3: {
      const bool ofText = (kind & 0x80) != 0;
      const CMPIType element = ofText ? CMPIType(CMPI_string) : kScalarTypes[in.byte() % kScalarCount];
      std::vector<CMPIData> elements(in.byte() % 8);
      for (CMPIData& e : elements) e = ofText ? broker.text(in.word()) : SimBroker::number(element, in.number());
      return SimBroker::array(CMPIType(element | CMPI_ARRAY), broker.newArray(element, elements), state);
    }
    default: {
      CMPIData data{};
      const uint8_t high = in.byte();
      data.type = static_cast<CMPIType>(high << 8 | in.byte());
      data.state = state;
      return data;
    }
  }
}

template <typename Convert>
void convert(Convert conversion) {
  try {
    conversion();
  } catch (const CIMException& e) {
    if (e.getErrMessage().empty()) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SimBroker broker;
  LengthPrefixedInput in(data, size);
  const std::string nameSpace = in.word();
  const std::string className = in.word();
  std::vector<std::pair<std::string, CMPIData>> keys, properties, arguments;
  for (int entries = 0; !in.empty() && entries < 64; ++entries) {
    const uint8_t role = in.byte() % 3;
    std::string name = in.word();
    CMPIData value = valueOf(broker, in, 0);
    auto& list = role == 0 ? keys : role == 1 ? properties : arguments;
    list.emplace_back(std::move(name), value);
  }
  CMPIObjectPath* path = broker.newPath(nameSpace, className, keys);
  CIMObjectPath requestPath;
  convert([&] { CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path, true, requestPath); });
  CIMInstance instance;
  CIMObjectPath instancePath;
  convert([&] { CMPIHelper::CMPIInstanceToFrameworkInstance(broker.newInstance(path, properties), instancePath, instance); });
  CIMMethodParam parameters;
  convert([&] { CMPIHelper::CMPIArgsToFrameWorkMethodParam(broker.newArgs(arguments), parameters); });
  // The converted values go back out as a reply would carry them.
  convert([&] { CMPIHelper::FrameworkObjectPathToCMPIObjectPath(requestPath, broker.broker()); });
  convert([&] { CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker.broker(), nullptr); });
  convert([&] { CMPIHelper::FrameworkArgumentsToCMPIArguments(parameters, broker.newArgs(), broker.broker()); });
  broker.endCall();
  if (!broker.faults().empty()) abort();
  return 0;
}
