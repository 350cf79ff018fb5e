/*
 * Implements the tiering library's addresses, which name a device by its index or a logical drive
 * by its name. As the kind is not stored, getType derives it from whichever of the two is set, and
 * debug prints that answer. Addr2 adds a library type, which must be known before its index or
 * name counts for anything.
 */
#include "RaidLib/Util/Addr.h"

STOR_NAMESPACE_BEGIN

namespace {

const char* const kDashLine = "-------------------------------------------------\n";

// The kind line of a debug printout; the tiering kinds and the PHY kind end
// without a line end.
const char* typeLine(unsigned char type) {
  switch (type) {
    case ADDR_TYPE_ADAPTER: return "Type                =ADAPTER\n";
    case ADDR_TYPE_LOGICAL: return "Type                =LOGICAL\n";
    case ADDR_TYPE_DEVICE: return "Type                =DEVICE\n";
    case ADDR_TYPE_CHANNEL: return "Type                =CHANNEL\n";
    case ADDR_TYPE_CHUNK: return "Type                =CHUNK\n";
    case ADDR_TYPE_ITEM: return "Type                =ITEM (SAFTE or SESElement)\n";
    case ADDR_TYPE_SAS_PHY: return "Type                =SAS PHY";
    case ADDR_TYPE_JOV_DEV: return "Type\t\t\t= JOV_DEV";
    case ADDR_TYPE_JOV_LOGICALDRIVE: return "Type\t= JOV_LOGICALDRIVE";
    case ADDR_TYPE_STORLIB: return "Type                =STORLIB\n";
    case ADDR_TYPE_JOV_TIER: return "Type\t\t= JOV_TIER";
    case ADDR_TYPE_INVALID: return "Type                =INVALID\n";
    default: return "Type                =???\n";
  }
}

}  // namespace

Addr::Addr() : jovIndex(STORID_UNSET) {}

Addr::Addr(STORID_T index) : jovIndex(index) {}

Addr::Addr(const Addr& other) : jovIndex(other.jovIndex), logicalDriveName(other.logicalDriveName) {}

// The index widens through long to keep its sign, so -1 becomes all ones. A null name is replaced
// because a std::string must not be built from a null pointer.
Addr::Addr(const address& a)
    : jovIndex(static_cast<STORID_T>(static_cast<long>(a.index))),
      logicalDriveName(a.name != nullptr ? a.name : "") {}

Addr::Addr(STORID_T, char*) : jovIndex(STORID_UNSET) {}

Addr& Addr::operator=(const Addr& other) {
  jovIndex = other.jovIndex;
  logicalDriveName = other.logicalDriveName;
  return *this;
}

void Addr::clear() {
  jovIndex = STORID_UNSET;
  logicalDriveName.clear();
}

// The index wins over the name: index 3 with the name "vd0" is a JOV_DEV, and "vd0" alone is a
// JOV_LOGICALDRIVE. With neither, as after clear, the address stands for the ADAPTER.
unsigned char Addr::getType() const {
  if (jovIndex != STORID_UNSET) return ADDR_TYPE_JOV_DEV;
  return logicalDriveName.empty() ? ADDR_TYPE_ADAPTER : ADDR_TYPE_JOV_LOGICALDRIVE;
}

void Addr::debug(FILE* stream) const {
  if (stream == nullptr) return;
  fputs(kDashLine, stream);
  fputs(typeLine(getType()), stream);
}

Addr2::Addr2() : storlibType(STORLIB_UNKNOWN) {}

Addr2::Addr2(EnumStorLibType type, STORID_T index) : Addr(index), storlibType(type) {}

Addr2::Addr2(EnumStorLibType type, STORID_T index, char* name) : Addr(index, name), storlibType(type) {}

Addr2::Addr2(EnumStorLibType type, const address& a) : Addr(a), storlibType(type) {}

Addr2::Addr2(const Addr2& other) : Addr(other), storlibType(other.storlibType) {}

// Takes over the index and the name; the target keeps its own storlibType.
Addr2& Addr2::operator=(const Addr2& other) {
  Addr::operator=(other);
  return *this;
}

Addr2& Addr2::operator=(const Addr& other) {
  jovIndex = other.jovIndex;
  return *this;
}

// Resetting the library type makes a cleared Addr2 INVALID, whereas a cleared Addr reads as
// ADAPTER.
void Addr2::clear() {
  Addr::clear();
  storlibType = STORLIB_UNKNOWN;
}

// The library type is checked first: index 3 gives INVALID under STORLIB_UNKNOWN but JOV_DEV under
// STORLIB_ZELT.
unsigned char Addr2::getType() const {
  if (storlibType == STORLIB_UNKNOWN) return ADDR_TYPE_INVALID;
  unsigned char type = Addr::getType();
  if (type == ADDR_TYPE_INVALID) return ADDR_TYPE_STORLIB;
  return type;
}

void Addr2::debug(FILE* stream) const {
  if (stream == nullptr) return;
  fputs(kDashLine, stream);
  fputs(typeLine(getType()), stream);
  fprintf(stream, "getStorLibType()     =%u\n", static_cast<unsigned>(storlibType));
  // Prints only the low 32 bits of the index, to match %u.
  fprintf(stream, "getJovIndex()      = %u\n", static_cast<unsigned>(jovIndex));
  fprintf(stream, "getJovLogicalDriveName = %s\n", logicalDriveName.c_str());
  fputs(kDashLine, stream);
}

STOR_NAMESPACE_END
