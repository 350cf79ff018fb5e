// A client's extent and pool identifiers as the extent classes take them
// apart, and two end identifiers through every extent-association pairing:
// each must answer without reading outside the texts, a rebuilt identifier
// holds only digits and "_" and rebuilds to itself, and the text pairing
// holds both ways round.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CIM_Providers/hhr/extents/ExtentAssociation.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"

using namespace CIM_NS::hhr;

namespace {

CIMInstance endOf(const std::string& text) {
  CIMInstance end("QEL_End");
  end.addProperty(CIMProperty("Id", CIMValue<std::string>(text, false, false), false, PDT_STRING, false));
  end.addProperty(CIMProperty("ChunkType", CIMValue<unsigned short>(1, false, false), false, PDT_UINT16, false));
  end.addProperty(CIMProperty("GroupNum", CIMValue<unsigned short>(0, false, false), false, PDT_UINT16, false));
  return end;
}

void checkRebuilt(const std::string& id, unsigned parts) {
  const std::optional<std::string> rebuilt = rebuiltId(id, parts);
  if (!rebuilt) return;
  if (rebuilt->find_first_not_of("0123456789_") != std::string::npos) abort();
  if (rebuiltId(*rebuilt, parts) != rebuilt) abort();
}

}  // namespace

// The two identifiers split at the first NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\0');
  const std::string first = text.substr(0, split);
  const std::string second = split == std::string::npos ? std::string() : text.substr(split + 1);
  checkRebuilt(first, 3);
  checkRebuilt(first, 2);
  CIMInstance a = endOf(first);
  CIMInstance b = endOf(second);
  std::vector<CIMProperty> extra;
  for (ExtentPairing pairing :
       {ExtentPairing::SameText, ExtentPairing::HeadToTailNumber, ExtentPairing::WholeToHeadText,
        ExtentPairing::TailToHeadText, ExtentPairing::DriveOfChunk, ExtentPairing::MemberChunkOfVolume}) {
    ExtentAssociation association({"qel_x", "QEL_A", "A", "QEL_B", "B", pairing, "Id", "Id"});
    const bool forward = association.MatchInstances(a, b, extra);
    if (pairing == ExtentPairing::SameText && forward != association.MatchInstances(b, a, extra)) abort();
    if (!extra.empty()) abort();
  }
  return 0;
}
