#pragma once
// Reading a routine's in-arguments: the count check, and each argument
// found by name and read as its CIM type. A missing argument, one of another
// CIM type, a null one and a scalar without a value all count as missing
// (another type is also noted for the adapter's refusal); each failure
// writes the routine's log line, so a routine only returns its failure.
#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidLib/Util/Ret.h"

TVX_NAMESPACE_BEGIN

class TvxArguments {
 public:
  // Works on a copy of the arguments; `routine` names the routine in the
  // log lines ("TvxIfFlushVirtualVolume").
  TvxArguments(const char* routine, const CIMMethodParam& in);

  // Logs "<routine> FAILURE : <n> input parameters required" when the count
  // differs.
  bool countIs(uint32_t required);

  bool read(const char* name, std::string& out);
  bool read(const char* name, unsigned char& out);
  bool read(const char* name, unsigned int& out);
  bool read(const char* name, unsigned long long& out);
  // Arrays are read whole, an empty one included.
  bool read(const char* name, std::vector<unsigned char>& out);
  bool read(const char* name, std::vector<unsigned int>& out);
  bool read(const char* name, std::vector<unsigned long long>& out);

  // An array that `count` indexes: at most `capacity` values (the record's
  // room), `count` within both. Logs and answers false otherwise.
  bool fits(const char* arrayName, size_t values, const char* countName, size_t count, size_t capacity);

 private:
  // The argument of that name and CIM type; null (with the "No ... parameter"
  // line) when there is none.
  CIMProperty* find(const char* name, Primitive_DataType type);
  bool missing(const char* name);
  template <typename T>
  bool readScalar(const char* name, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const, T& out);
  template <typename T>
  bool readArray(const char* name, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const, std::vector<T>& out);

  const char* m_routine;
  CIMMethodParam m_in;
};

// Logs the library's return code and writes it as the out-argument
// `outName` (uint32: a negative code arrives as its two's complement);
// answers the wrapper's result.
_TVXIF_Return reportReturnCode(const char* routine, const zelt::Ret& ret, unsigned int result, CIMMethodParam& out,
                               const char* outName = "RetStat");

// A routine whose one argument is "VirtualVolumeId": checks it, runs the
// wrapper on that volume and reports the return code as `outName`.
using TvxVolumeWrapper = unsigned int (*)(unsigned int volumeId, zelt::Ret& ret);
_TVXIF_Return runVolumeRoutine(const char* routine, const CIMMethodParam& in, CIMMethodParam& out,
                               TvxVolumeWrapper wrapper, const char* outName = "RetStat");

TVX_NAMESPACE_END
