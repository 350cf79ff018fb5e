#include "sim/enclosures_sas/SimSesParts.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

using SesBytes = std::vector<uint8_t>;

constexpr size_t kSesPartsPageHeader = 4, kSesPartsGeneration = 4;
// The configuration page's enclosure descriptor: byte 2 counts the type
// headers, byte 3 is the descriptor's length less four.
constexpr size_t kSesPartsDescriptor = kSesPartsPageHeader + kSesPartsGeneration;
constexpr uint8_t kSesPartOk = 0x01;

void setSesPageBodyLength(SesBytes& page) {
  const size_t body = page.size() - kSesPartsPageHeader;
  page[2] = static_cast<uint8_t>(body >> 8);
  page[3] = static_cast<uint8_t>(body);
}

}  // namespace

void simAddSesParts(std::map<uint8_t, std::vector<uint8_t>>& pages,
                    const std::vector<std::pair<uint8_t, uint8_t>>& parts) {
  SesBytes& configuration = pages.at(0x01);
  SesBytes& status = pages.at(0x02);
  const size_t firstHeader = kSesPartsDescriptor + 4 + configuration[kSesPartsDescriptor + 3];
  const uint8_t slots = configuration[firstHeader + 1];
  // After the slot type's header, and in the status page after the slot
  // type's overall element and its elements.
  size_t headerAt = firstHeader + 4;
  size_t elementAt = kSesPartsPageHeader + kSesPartsGeneration + 4 * (1u + slots);
  for (const auto& part : parts) {
    const SesBytes header = {part.first, part.second, 0, 0};
    configuration.insert(configuration.begin() + static_cast<long>(headerAt), header.begin(), header.end());
    headerAt += header.size();
    configuration[kSesPartsDescriptor + 2] = static_cast<uint8_t>(configuration[kSesPartsDescriptor + 2] + 1);
    SesBytes elements(4, 0);  // the overall element
    for (uint8_t i = 0; i < part.second; ++i) elements.insert(elements.end(), {kSesPartOk, 0, 0, 0});
    status.insert(status.begin() + static_cast<long>(elementAt), elements.begin(), elements.end());
    elementAt += elements.size();
  }
  setSesPageBodyLength(configuration);
  setSesPageBodyLength(status);
}

}  // namespace rezsim
STOR_NAMESPACE_END
