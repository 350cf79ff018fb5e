#pragma once
// The containers a running morph ties together, as the container record
// names them: the container the morph started from, its source, its
// destination, its temporary container and its copy, in the order in which
// a task priority is given to them.

#include <cstddef>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN

struct QelMorphPartner {
  size_t offset;     // the partner's identifier in the container record
  const char* role;  // "MorphOriginal", ...
};

constexpr QelMorphPartner kQelMorphPartners[] = {
    {108, "MorphOriginal"}, {120, "MorphSource"}, {132, "MorphDestination"}, {156, "MorphTemp"}, {144, "MorphCopy"}};

// Container numbers from this on name no real container.
constexpr uint32_t kQelMorphPartnerLimit = 256;

// Calls visit(identifier, role) for each partner of the record whose
// container number is below the limit.
template <class Visit>
void qelForEachMorphPartner(const unsigned char* record, Visit&& visit) {
  for (const QelMorphPartner& partner : kQelMorphPartners) {
    tag_REZ_CONTAINER id{recordU32(record, partner.offset), recordU32(record, partner.offset + 4),
                         recordU32(record, partner.offset + 8)};
    if (id.container < kQelMorphPartnerLimit) visit(id, partner.role);
  }
}

STOR_NAMESPACE_END
