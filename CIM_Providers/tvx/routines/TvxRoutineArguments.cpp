/*
 * Turns the loosely typed in-arguments of a routine into C++ values and hands the library's answer
 * back as an out-argument. A routine first checks the count, then reads by name: a read overload
 * picks the CIM type and accessor, readScalar or readArray fetches the value through find, and the
 * result is logged. Failures are logged where they arise and come back as plain false, so reads
 * can be chained with ||. Array lengths are checked apart, once both the array and its count have
 * been read. runVolumeRoutine strings these steps together for routines that take only a volume
 * id.
 */
#include "CIM_Providers/tvx/routines/TvxRoutineArguments.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

TVX_NAMESPACE_BEGIN

namespace {

// One value of the log line per element type.
std::string shown(const std::string& value) { return value; }
// Prints the byte as a number: 65 gives "65", not the letter "A".
std::string shown(unsigned char value) { return std::to_string(static_cast<unsigned>(value)); }
std::string shown(unsigned int value) { return std::to_string(value); }
std::string shown(unsigned long long value) { return std::to_string(value); }

// Joins the values with commas inside brackets: 1 and 2 give "[1,2]", an empty vector gives "[]".
// The comma depends on text already holding something, so the first value gets none.
template <typename T>
std::string shown(const std::vector<T>& values) {
  std::string text;
  for (const T& value : values) text += (text.empty() ? "" : ",") + shown(value);
  return "[" + text + "]";
}

// The type of value selects the shown overload. The temporary string lives until the log call has
// returned, which keeps its c_str() valid.
template <typename T>
void logRead(const char* routine, const char* name, const T& value) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s : %s = %s", routine, name, shown(value).c_str());
}

// The first value of a scalar; false when it holds none (null: the stored
// zero is no value the client gave).
template <typename T>
bool firstValue(const CIMValue<T>& value, T& out) {
  // The emptiness test must come before front(), which is undefined on an empty vector. On false,
  // out keeps its former value.
  if (value.m_isNull || value.m_data.empty()) return false;
  out = value.m_data.front();
  return true;
}

}  // namespace

// The routine name is kept as a pointer, so the text must outlive this object; the routines pass
// string literals.
TvxArguments::TvxArguments(const char* routine, const CIMMethodParam& in) : m_routine(routine), m_in(in) {}

// The count must match exactly: with 4 required, 5 arguments fail just as 3 do.
bool TvxArguments::countIs(uint32_t required) {
  if (m_in.getArgumentCount() == required) return true;
  KyvLogMsg(KYV_LOG_DEBUG, "%s FAILURE : %d input parameters required", m_routine, static_cast<int>(required));
  return false;
}

// Answers false in every case, so that a reader can log and fail in one return statement.
bool TvxArguments::missing(const char* name) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s : No %s parameter passed in", m_routine, name);
  return false;
}

// Looks up by name first, then compares the type. The refusal is noted only for an argument that
// is present with another type; an absent one just gets the log line. The type check here is what
// lets the readers call a typed accessor on the result.
CIMProperty* TvxArguments::find(const char* name, Primitive_DataType type) {
  CIMProperty* argument = m_in.getArgumentByName(name);
  if (argument != nullptr && argument->getType() != type) noteArgumentTypeRefusal(name, type, argument->getType());
  if (argument == nullptr || argument->getType() != type) {
    missing(name);
    return nullptr;
  }
  return argument;
}

// The member pointer names the CIMProperty accessor that belongs to type, and T is deduced from
// both it and out, so an accessor of another value type does not compile. On failure out is left
// alone, and one "No ... parameter" line is written, either by find or by the value check.
template <typename T>
bool TvxArguments::readScalar(const char* name, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const, T& out) {
  CIMProperty* argument = find(name, type);
  if (argument == nullptr) return false;
  // A scalar sent without a value (an empty array) is no argument.
  if (!firstValue((argument->*member)(), out)) return missing(name);
  logRead(m_routine, name, out);
  return true;
}

// Uses the same accessors as the scalars; the array type passed to find is what keeps a single
// value out. An empty array that is not null succeeds and leaves out empty, so callers must check
// the length themselves, as with fits.
template <typename T>
bool TvxArguments::readArray(const char* name, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const,
                             std::vector<T>& out) {
  CIMProperty* argument = find(name, type);
  if (argument == nullptr) return false;
  // A null array is no argument either.
  if ((argument->*member)().m_isNull) return missing(name);
  out = (argument->*member)().m_data;
  logRead(m_routine, name, out);
  return true;
}

// The C++ type of the caller's variable decides which CIM type the client must send. Changing a
// local from unsigned int to unsigned long long in a routine would make it refuse the uint32 it
// accepted before.
bool TvxArguments::read(const char* name, std::string& out) {
  return readScalar(name, PDT_STRING, &CIMProperty::stringValue, out);
}
bool TvxArguments::read(const char* name, unsigned char& out) {
  return readScalar(name, PDT_UINT8, &CIMProperty::uint8Value, out);
}
bool TvxArguments::read(const char* name, unsigned int& out) {
  return readScalar(name, PDT_UINT32, &CIMProperty::uint32Value, out);
}
bool TvxArguments::read(const char* name, unsigned long long& out) {
  return readScalar(name, PDT_UINT64, &CIMProperty::uint64Value, out);
}
bool TvxArguments::read(const char* name, std::vector<unsigned char>& out) {
  return readArray(name, PDT_UINT8_ARRAY, &CIMProperty::uint8Value, out);
}
bool TvxArguments::read(const char* name, std::vector<unsigned int>& out) {
  return readArray(name, PDT_UINT32_ARRAY, &CIMProperty::uint32Value, out);
}
bool TvxArguments::read(const char* name, std::vector<unsigned long long>& out) {
  return readArray(name, PDT_UINT64_ARRAY, &CIMProperty::uint64Value, out);
}

// Establishes count <= values <= capacity, so a loop up to count stays inside both the array and
// the record. With a capacity of 2, three values fail, one value with a count of 2 fails, and two
// values with a count of 1 pass. A count of 0 passes too, even for an empty array.
bool TvxArguments::fits(const char* arrayName, size_t values, const char* countName, size_t count, size_t capacity) {
  if (values > capacity) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s : %s holds %zu values, at most %zu are allowed", m_routine, arrayName, values,
              capacity);
    return false;
  }
  if (count > values) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s : %s %zu exceeds the %zu values of %s", m_routine, countName, count, values,
              arrayName);
    return false;
  }
  return true;
}

// Keeps two answers apart: the library's own code goes into out, while result is returned
// unchanged as the routine's status. A library code of -1 reaches the client as 4294967295.
_TVXIF_Return reportReturnCode(const char* routine, const zelt::Ret& ret, unsigned int result, CIMMethodParam& out,
                               const char* outName) {
  KyvLogMsg(KYV_LOG_DEBUG, " %s() returned Ret.getReturn() = %d", routine, ret.getReturn());
  out.addArgument(CIMProperty(outName, CIMValue<unsigned int>(static_cast<unsigned int>(ret.getReturn()), false, false),
                              false, PDT_UINT32, false));
  return result;
}

_TVXIF_Return runVolumeRoutine(const char* routine, const CIMMethodParam& in, CIMMethodParam& out,
                               TvxVolumeWrapper wrapper, const char* outName) {
  KyvTrace((std::string("Entering TVXIfExecute::") + routine + "()").c_str());
  TvxArguments args(routine, in);
  unsigned int volumeId = 0;
  // The count is checked first and || stops at the first failure. On this path the wrapper does
  // not run and out receives nothing, not even the return code.
  if (!args.countIs(1) || !args.read("VirtualVolumeId", volumeId)) return TVXIF_FAILURE;
  zelt::Ret ret;
  const unsigned int result = wrapper(volumeId, ret);
  return reportReturnCode(routine, ret, result, out, outName);
}

TVX_NAMESPACE_END
