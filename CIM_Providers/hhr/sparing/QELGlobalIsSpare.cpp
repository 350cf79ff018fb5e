/*
 * Pairs global hot spares with the global redundancy set of their controller. The spares are read
 * for all drives at once and tagged with a controller number, which either becomes part of the set
 * id or is compared with the one in a requested set. The opposite direction fetches a single
 * chunk, checks that it is a spare outside any pool and derives the set from its system name.
 */
#include "CIM_Providers/hhr/sparing/QELGlobalIsSpare.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kSetPrefix = "GlobalRedundancySet_";
constexpr uint16_t kSpareChunk = 3;
constexpr uint16_t kSpareReady = 2;
constexpr uint16_t kFailoverSupported = 2;

// The global spares of every cached drive, each with its controller number
// (the text after the first "_" of its SystemName); spares without a
// SystemName are left out.
std::vector<std::pair<CIMInstance, std::string>> globalSpares(const CIMObjectPath& request) {
  // The drive path has no keys, so it names no particular drive.
  CIMObjectPath everyDrive(request.getHostName(), request.getNameSpace(), "QEL_DiskDriveView", {});
  std::vector<CIMInstance> spares;
  CommonFunctions::GetPDChunks(everyDrive, kGlobalSpares, spares);
  std::vector<std::pair<CIMInstance, std::string>> out;
  for (CIMInstance& spare : spares) {
    const std::optional<std::string> system = firstString(spare, "SystemName");
    if (!system) continue;
    // "qelController_0" gives "0", the same text that ends the set id "GlobalRedundancySet_0".
    out.emplace_back(spare, CommonFunctions::getStringAt(*system, 2));
  }
  return out;
}

}  // namespace

const SparingMembershipRow kGlobalIsSpareRow = {
    "QEL_GlobalIsSpare",
    "QELGlobalIsSpare",
    "QEL_GlobalStorageRedundancySet",
    "Dependent",
    "QEL_ConcreteStorageExtent",
    "Antecedent",
    false,
    MembershipTrace::AssociatorsAndNames,
};

void QELGlobalIsSpare::everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) {
  for (const auto& spare : globalSpares(request)) {
    pairs.push_back({setPath(request, kSetPrefix + spare.second), memberPath(spare.first)});
  }
}

void QELGlobalIsSpare::membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) {
  const std::string setId = firstString({set.getKey("InstanceID")}, "InstanceID").value_or(std::string());
  const std::string controller = CommonFunctions::getStringAt(setId, 2);
  for (auto& spare : globalSpares(set)) {
    if (spare.second != controller) continue;
    // The chunk gets the member path here, the same one that everyPair puts in its pairs, so both
    // requests name a spare alike.
    spare.first.setPath(memberPath(spare.first));
    members.push_back(spare.first);
  }
}

CIMObjectPath QELGlobalIsSpare::setOf(const CIMObjectPath& request, const CIMInstance& member) {
  const std::string system = firstString(member, "SystemName").value_or(std::string());
  return setPath(request, kSetPrefix + CommonFunctions::getStringAt(system, 2));
}

bool QELGlobalIsSpare::setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) {
  CIMInstance extent;
  if (!fetchedExtent(member, extent)) return false;
  const std::optional<uint16_t> type = firstUint16(extent, "ChunkType");
  if (!type) return false;
  // Having a PoolId property at all rules the chunk out, whatever its value. This test comes
  // before the one for SystemName, so a pool's chunk without a system name still ends normally
  // with no set.
  if (extent.getPropertyByName("PoolId") != nullptr || *type != kSpareChunk) return true;
  // setOf would turn a missing SystemName into an empty text and so name a set without its
  // controller; the check has to come first.
  if (!firstString(extent, "SystemName")) return false;
  appendFetched(setOf(member, extent), sets);
  return true;
}

// Both values are constants and do not depend on the state of the spare.
void QELGlobalIsSpare::addPairProperties(CIMInstance& association) {
  association.addProperty(uint16Property("SpareStatus", kSpareReady));
  association.addProperty(uint16Property("FailoverSupported", kFailoverSupported));
}

HHR_NAMESPACE_END
