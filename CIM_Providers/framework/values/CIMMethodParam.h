#pragma once
// The arguments of an extrinsic method call: one property per argument, named
// after it, in the order of adding; repeated names are allowed.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMMethodParam {
 public:
  CIMMethodParam();
  CIMMethodParam(const CIMMethodParam& other);
  CIMMethodParam& operator=(const CIMMethodParam& other);
  ~CIMMethodParam();

  void addArgument(const CIMProperty& argument);
  // The same, taking the argument's value instead of copying it.
  void addArgument(CIMProperty&& argument);
  uint32_t getArgumentCount() const { return static_cast<uint32_t>(m_arguments.size()); }
  // std::out_of_range for an index at or past the count.
  CIMProperty getArgument(uint32_t index) const;
  // The first argument of this name, compared without regard to case as CIM
  // names are, inside the list (valid until the list next changes); null
  // when there is none.
  CIMProperty* getArgumentByName(std::string name);
  void clearArgument();
  // The argument names run together, without separators or values.
  std::string toString() const;

 private:
  std::vector<CIMProperty> m_arguments;
};

CIM_FWF_NAMESPACE_END
