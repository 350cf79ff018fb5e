/*
 * Pairs the two ends of an association by reducing each instance to a text key and comparing the
 * keys. The row's pairing selects how antecedentKey and dependentKey derive that text, so the two
 * switches must be changed together. MatchInstances tests one pair, and pairEnds hands the same
 * keys to pairByKeys for whole lists. DirectLookupAssociation instead asks its lookup methods for
 * the far ends of one path, after the role and class filters have passed.
 */
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

#include <utility>

#include "CIM_Providers/framework/AssociationFilter.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kSpareChunk = 3;
constexpr uint16_t kNoGroup = 65535;

// An absent text stays absent, so the key methods can chain these helpers without testing each
// step.
std::optional<std::string> part(const std::optional<std::string>& text, unsigned which) {
  if (!text) return std::nullopt;
  return CommonFunctions::getStringAt(*text, which);
}

std::optional<unsigned> number(const std::optional<std::string>& text) {
  return text ? leadingNumber(*text) : std::nullopt;
}

// A number as the text it is paired by: equal numbers, equal texts.
std::optional<std::string> numberKey(const std::optional<unsigned>& value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

bool isMemberChunk(const CIMInstance& chunk) {
  const std::optional<uint16_t> type = firstUint16(chunk, "ChunkType");
  const std::optional<uint16_t> group = firstUint16(chunk, "GroupNum");
  // Both values must be present: a chunk lacking either is no member, nor is one of type 3 or with
  // group 65535.
  return type && group && *type != kSpareChunk && *group != kNoGroup;
}

}  // namespace

// Read in place: the pairing runs for every pair of ends, and a copy of the
// instance's properties for each would cost more than the pairing itself.
std::optional<std::string> firstText(const CIMInstance& instance, const std::string& name) {
  const CIMProperty* property = instance.findPropertyByName(name);
  if (property == nullptr) return std::nullopt;
  // The type is tested before stringValue is read, as the property may hold something other than
  // text.
  if (property->getType() != PDT_STRING && property->getType() != PDT_STRING_ARRAY) return std::nullopt;
  const CIMValue<std::string>& value = property->stringValue();
  // Null and empty values count as absent, so two instances with blank properties never pair.
  if (value.m_isNull || value.m_data.empty() || value.m_data.front().empty()) return std::nullopt;
  return value.m_data.front();
}

ExtentAssociation::ExtentAssociation(const ExtentAssociationRow& row)
    : m_row(row), m_antecedentProperty(row.antecedentProperty), m_dependentProperty(row.dependentProperty) {
  m_firstMatchOnly = false;
}

std::optional<std::string> ExtentAssociation::antecedentKey(const CIMInstance& antecedent) const {
  std::optional<std::string> left = firstText(antecedent, m_antecedentProperty);
  switch (m_row.pairing) {
    case ExtentPairing::SameText:
    case ExtentPairing::WholeToHeadText:
    case ExtentPairing::DriveOfChunk:
      return left;
    case ExtentPairing::HeadToTailNumber:
      // Compared as numbers: an antecedent whose part 1 reads 3 pairs with a dependent whose part
      // 2 reads 3.
      return numberKey(number(part(left, 1)));
    case ExtentPairing::TailToHeadText:
      // Text without an underscore has no tail, so it gets no key and matches nothing.
      if (!left || left->find('_') == std::string::npos) return std::nullopt;
      return part(left, 2);
    case ExtentPairing::MemberChunkOfVolume:
      // Spares and ungrouped chunks drop out here, before their text is compared with the
      // volume's.
      if (!isMemberChunk(antecedent)) return std::nullopt;
      return left;
  }
  // Reached only by a pairing value outside the listed ones, which then pairs nothing.
  return std::nullopt;
}

std::optional<std::string> ExtentAssociation::dependentKey(const CIMInstance& dependent) const {
  std::optional<std::string> right = firstText(dependent, m_dependentProperty);
  switch (m_row.pairing) {
    case ExtentPairing::SameText:
    case ExtentPairing::MemberChunkOfVolume:
      return right;
    case ExtentPairing::HeadToTailNumber:
      return numberKey(number(part(right, 2)));
    case ExtentPairing::WholeToHeadText:
    case ExtentPairing::TailToHeadText:
      // The antecedent's whole text or its tail, depending on the pairing, is compared with this
      // head.
      return part(right, 1);
    case ExtentPairing::DriveOfChunk:
      if (!right) return std::nullopt;
      // The chunk's id is cut back to its first three parts, the drive's id, to equal the
      // antecedent's whole text.
      return rebuiltId(*right, 3);
  }
  return std::nullopt;
}

bool ExtentAssociation::MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>&) {
  const std::optional<std::string> left = antecedentKey(antecedent);
  // Needed because two absent optionals compare equal; without it, ends lacking a key would match
  // each other.
  if (!left) return false;
  const std::optional<std::string> right = dependentKey(dependent);
  return right && *left == *right;
}

void ExtentAssociation::pairEnds(std::vector<CIMInstance>& antecedents, std::vector<CIMInstance>& dependents,
                                 std::vector<EndPair>& pairs) {
  // The keys come from the same two methods as in MatchInstances, so a change to a pairing rule
  // reaches both ways of matching.
  pairByKeys(
      antecedents.size(), dependents.size(), [&](size_t a) { return antecedentKey(antecedents[a]); },
      [&](size_t d) { return dependentKey(dependents[d]); }, pairs);
}

bool ExtentAssociation::passesFilters(const CIMObjectPath& source, const std::string& role,
                                      const std::string& resultRole, const std::string& resultClass) {
  // The row's classes and roles describe both ends; the source class and the request's filters are
  // checked against them.
  return reachesFarEnd({m_row.antecedentClass, m_row.antecedentRole}, {m_row.dependentClass, m_row.dependentRole},
                       source.getClassName(), {role, resultRole, resultClass});
}

void DirectLookupAssociation::associatorNames(CIMObjectPath& path, std::string&, std::vector<CIMObjectPath>& out,
                                              std::string& role, std::string& resultRole, std::string& resultClass) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s::associators Enter", m_traceName);
  // The filters come first, so a request they exclude costs no lookup.
  if (!passesFilters(path, role, resultRole, resultClass)) return;
  std::vector<CIMInstance> found;
  const std::string sourceClass = path.getClassName();
  // The source's class selects the lookup. If a lookup returns false, the method ends with out
  // untouched and without the exit line.
  if (CommonFunctions::sameName(sourceClass, getAntecedent()) && !antecedentLookup(path, found)) return;
  if (CommonFunctions::sameName(sourceClass, getDependent()) && !dependentLookup(path, found)) return;
  // Paths are appended only after the lookups have succeeded, so out never receives a partial
  // answer from a failed one.
  for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  KyvLogMsg(KYV_LOG_DEBUG, "%s::associators Exit", m_traceName);
}

HHR_NAMESPACE_END
