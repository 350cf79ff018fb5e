#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kSpareChunk = 3;
constexpr uint16_t kNoGroup = 65535;

std::optional<std::string> part(const std::optional<std::string>& text, unsigned which) {
  if (!text) return std::nullopt;
  return CommonFunctions::getStringAt(*text, which);
}

std::optional<unsigned> number(const std::optional<std::string>& text) {
  return text ? leadingNumber(*text) : std::nullopt;
}

template <typename T>
bool bothEqual(const std::optional<T>& left, const std::optional<T>& right) {
  return left && right && *left == *right;
}

bool isMemberChunk(const CIMInstance& chunk) {
  const std::optional<uint16_t> type = firstUint16(chunk, "ChunkType");
  const std::optional<uint16_t> group = firstUint16(chunk, "GroupNum");
  return type && group && *type != kSpareChunk && *group != kNoGroup;
}

}  // namespace

// Read in place: the pairing runs for every pair of ends, and a copy of the
// instance's properties for each would cost more than the pairing itself.
std::optional<std::string> firstText(const CIMInstance& instance, const std::string& name) {
  const CIMProperty* property = instance.findPropertyByName(name);
  if (property == nullptr) return std::nullopt;
  if (property->getType() != PDT_STRING && property->getType() != PDT_STRING_ARRAY) return std::nullopt;
  const CIMValue<std::string>& value = property->stringValue();
  if (value.m_isNull || value.m_data.empty() || value.m_data.front().empty()) return std::nullopt;
  return value.m_data.front();
}

ExtentAssociation::ExtentAssociation(const ExtentAssociationRow& row) : m_row(row) { m_firstMatchOnly = false; }

bool ExtentAssociation::MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>&) {
  const std::optional<std::string> left = firstText(antecedent, m_row.antecedentProperty);
  const std::optional<std::string> right = firstText(dependent, m_row.dependentProperty);
  switch (m_row.pairing) {
    case ExtentPairing::SameText:
      return bothEqual(left, right);
    case ExtentPairing::HeadToTailNumber:
      return bothEqual(number(part(left, 1)), number(part(right, 2)));
    case ExtentPairing::WholeToHeadText:
      return bothEqual(left, part(right, 1));
    case ExtentPairing::TailToHeadText:
      return left && left->find('_') != std::string::npos && bothEqual(part(left, 2), part(right, 1));
    case ExtentPairing::DriveOfChunk:
      return right && bothEqual(left, rebuiltId(*right, 3));
    case ExtentPairing::MemberChunkOfVolume:
      return bothEqual(left, right) && isMemberChunk(antecedent);
  }
  return false;
}

bool ExtentAssociation::passesFilters(const CIMObjectPath& source, const std::string& role,
                                      const std::string& resultRole, const std::string& resultClass) {
  const std::string sourceClass = source.getClassName();
  if (!role.empty() && !(sourceClass == m_row.antecedentClass && role == m_row.antecedentRole) &&
      !(sourceClass == m_row.dependentClass && role == m_row.dependentRole)) {
    return false;
  }
  if (resultRole.empty() || resultClass.empty()) return true;
  return (resultClass == CommonFunctions::toLower(m_row.antecedentClass) && resultRole == m_row.antecedentRole) ||
         (resultClass == CommonFunctions::toLower(m_row.dependentClass) && resultRole == m_row.dependentRole);
}

void DirectLookupAssociation::associatorNames(CIMObjectPath& path, std::string&, std::vector<CIMObjectPath>& out,
                                              std::string& role, std::string& resultRole, std::string& resultClass) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s::associators Enter", m_traceName);
  if (!passesFilters(path, role, resultRole, resultClass)) return;
  std::vector<CIMInstance> found;
  const std::string sourceClass = path.getClassName();
  if (sourceClass == getAntecedent() && !antecedentLookup(path, found)) return;
  if (sourceClass == getDependent() && !dependentLookup(path, found)) return;
  for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  KyvLogMsg(KYV_LOG_DEBUG, "%s::associators Exit", m_traceName);
}

HHR_NAMESPACE_END
