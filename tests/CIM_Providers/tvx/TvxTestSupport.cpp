/*
 * Turns CIM properties and the simulated driver's request journal into plain text, so that a test
 * can compare a whole answer or a run of driver requests with one string. Journal rows are fetched
 * one by one, and for the change requests the raw bytes are decoded at the offsets of the driver's
 * record layouts. Property lists, instances and method arguments all go through one formatter,
 * which calls itself for embedded instances. Nothing is kept between calls; the journal belongs to
 * the simulator.
 */
#include "CIM_Providers/tvx/TvxTestSupport.h"

#include <type_traits>

#include <cstdio>
#include <sstream>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"

namespace tvxtest {

namespace {

template <typename T>
void join(std::ostream& out, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out << ",";
    // One-byte integers would be streamed as characters, so they are widened first: the bytes 1
    // and 65 give "1,65". The test must be made at compile time because the cast would not compile
    // for strings.
    if constexpr (sizeof(T) == 1 && !std::is_same<T, bool>::value) {
      out << static_cast<unsigned>(values[i]);
    } else {
      out << values[i];
    }
  }
}

// Asks twice: the call without a buffer fills the entry and its length, the second copies that
// many bytes. If the first call fails the result is empty.
std::vector<uint8_t> journalRequest(size_t row, JovSimJournalEntry& entry) {
  if (jovsim_journal_entry(row, &entry, nullptr, 0) != 0) return {};
  std::vector<uint8_t> bytes(entry.length);
  jovsim_journal_entry(row, &entry, bytes.data(), bytes.size());
  return bytes;
}

std::string createdPool(const uint8_t* b) {
  using namespace zelt::jovcreatetier;
  std::ostringstream out;
  out << "devices=";
  // The count comes from the request itself, so the second condition keeps the loop inside the
  // record's member table whatever that byte says.
  for (size_t i = 0; i < b[kMemberCount] && i < kMaxMembers; ++i) {
    out << (i > 0 ? "," : "") << zelt::recordU16(b, kMembers + i * kMemberSize);
  }
  out << " capacity=" << zelt::recordU64(b, kCapacity) << " chunk=" << zelt::recordU64(b, kChunkSize)
      << " level=" << static_cast<unsigned>(b[kLevel])
      << " internal=" << ((b[kFlags] & zelt::jovpool::kFlagInternal) != 0 ? 1 : 0);
  return out.str();
}

std::string createdVolume(const uint8_t* b) {
  using namespace zelt::jovcreatevd;
  std::ostringstream out;
  out << "pools=";
  for (size_t i = 0; i < b[kMemberCount] && i < kMaxMembers; ++i) {
    // Member fields are offsets within one member, so each is added to that member's start. Two
    // members print as "pools=3:1024,4:2048".
    const size_t member = kMembers + i * kMemberSize;
    out << (i > 0 ? "," : "") << zelt::recordU32(b, member + kMemberPoolId) << ":"
        << zelt::recordU64(b, member + kMemberUsedSize);
  }
  out << " capacity=" << zelt::recordU64(b, kCapacity) << " kind=" << zelt::recordText(b, kKind, kKindWidth)
      << " knob=" << static_cast<unsigned>(b[kKnob]);
  return out.str();
}

std::string modifiedName(const uint8_t* b) {
  return "name=" + zelt::recordText(b, zelt::jovmodify::kName, zelt::jovmodify::kNameWidth);
}

// What a change request carries; a read carries nothing of note.
std::string requestFields(const JovSimJournalEntry& entry, const std::vector<uint8_t>& b) {
  const std::string id = "id=" + std::to_string(entry.objectId);
  switch (entry.code) {
    case 0x1006:
      // The decoders take a bare pointer and check no length, so the record's full size must be
      // confirmed before each call.
      return b.size() >= zelt::jovcreatetier::kSize ? createdPool(b.data()) : "short";
    case 0x1009:
      return b.size() >= zelt::jovcreatevd::kSize ? createdVolume(b.data()) : "short";
    case 0x100E:
      if (b.size() < zelt::jovmodifytier::kSize) return "short";
      return id + " " + modifiedName(b.data()) + " level=" + std::to_string(b[zelt::jovmodifytier::kLevel]);
    case 0x100F:
      if (b.size() < zelt::jovmodifyvd::kSize) return "short";
      return id + " " + modifiedName(b.data()) + " knob=" + std::to_string(b[zelt::jovmodifyvd::kKnob]);
    case 0x1008:
    case 0x100B:
    case 0x1014:
    case 0x1017:
    case 0x1031:
      // The id comes from the journal entry and not from the bytes, so these requests need no size
      // check.
      return id;
    default:
      return "";
  }
}

std::string journalSince(long from, bool withFields) {
  std::string out;
  const long rows = jovsim_journal_count();
  // Passing a journal count taken earlier as the start leaves only later requests; a start equal
  // to the present count gives an empty string.
  for (long i = from; i < rows; ++i) {
    JovSimJournalEntry entry{};
    const std::vector<uint8_t> bytes = journalRequest(static_cast<size_t>(i), entry);
    // The entry is zeroed for each row, so a code still zero marks a row without a usable request.
    if (entry.code == 0) continue;
    char code[16];
    snprintf(code, sizeof code, "%s%X", out.empty() ? "" : " ", entry.code);
    out += code;
    const std::string fields = withFields ? requestFields(entry, bytes) : std::string();
    if (!fields.empty()) out += "{" + fields + "}";
  }
  return out;
}

}  // namespace

std::string propertiesText(const std::vector<CIMProperty>& properties) {
  std::ostringstream out;
  for (const CIMProperty& p : properties) {
    out << p.getName() << ":" << p.getType() << (p.m_isKey ? " key" : "") << "=";
    switch (p.getType()) {
      case PDT_STRING:
      case PDT_STRING_ARRAY:
        join(out, p.stringValue().m_data);
        break;
      case PDT_UINT8:
      case PDT_UINT8_ARRAY:
        join(out, p.uint8Value().m_data);
        break;
      case PDT_UINT16:
        join(out, p.uint16Value().m_data);
        break;
      case PDT_UINT32:
      case PDT_UINT32_ARRAY:
        join(out, p.uint32Value().m_data);
        break;
      case PDT_INSTANCE_ARRAY:
        for (const CIMInstance& member : p.instanceValue().m_data) {
          out << "{" << member.getPath().getClassName() << ":";
          std::string text = propertiesText(member.getPropertyList());
          // A nested list ends each property with a newline; turning these into semicolons keeps
          // the outer property on one line, at any depth.
          for (char& c : text) c = c == '\n' ? ';' : c;
          out << text << "}";
        }
        break;
      case PDT_UINT64:
      case PDT_UINT64_ARRAY:
        join(out, p.uint64Value().m_data);
        break;
      case PDT_BOOLEAN:
        // An empty value prints nothing after the equals sign, which keeps it distinct from false.
        out << (p.boolValue().m_data.empty() ? "" : (p.boolValue().m_data.front() ? "true" : "false"));
        break;
      default:
        out << "?";
    }
    out << "\n";
  }
  return out.str();
}

std::string instanceText(const CIMInstance& instance) { return propertiesText(instance.getPropertyList()); }

std::string argumentsText(const CIMMethodParam& arguments) {
  std::vector<CIMProperty> all;
  for (uint32_t i = 0; i < arguments.getArgumentCount(); ++i) all.push_back(arguments.getArgument(i));
  return propertiesText(all);
}

std::string journalCodesSince(long from) { return journalSince(from, false); }

std::string journalRequestsSince(long from) { return journalSince(from, true); }

}  // namespace tvxtest
